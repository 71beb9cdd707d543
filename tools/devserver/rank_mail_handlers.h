#pragma once
// The stand-in's rank table with its daily awards and each player's mail box:
// "CSGetRankInfo", "CSGetDayAward", "CSGetMailInfo", "CSGetMailProp". Gold won
// here goes into the account file at once and is reported with
// "SCPlayerDateChange". Mail boxes and claimed awards last while the server
// runs; every mail added is announced with "SCNewMail".
#include <cstdint>
#include <string>

#include "tools/devserver/dev_handlers.h"

namespace aero::devserver {

// Adds the four handlers to the logic port's table.
void AddRankMailHandlers(HandlerTable& table);
// Puts a mail into the player's box and sends "SCNewMail".
void AddMail(DevServer& server, DevSession& player, std::string title, std::string content,
             int32_t attachGold);

}  // namespace aero::devserver
