#pragma once
// The stand-in's rank table with its daily awards and each player's mail box:
// "CSGetRankInfo", "CSGetDayAward", "CSGetMailInfo", "CSGetMailProp". Gold won
// here is added to the account's gold for the rest of the server's run and
// reported with "SCPlayerDateChange"; it is not written to the accounts file.
#include "tools/devserver/dev_handlers.h"

namespace aero::devserver {

// Adds the four handlers to the logic port's table.
void AddRankMailHandlers(HandlerTable& table);

}  // namespace aero::devserver
