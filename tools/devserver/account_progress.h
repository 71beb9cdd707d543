#pragma once
// What a player gains on the stand-in, kept in the account file at once and
// told to the player: a fight's gold, experience and flight time (with a rank
// up when the experience fills the rank's need), gold from mail and awards.
// The rank table is shared with the rank page.
#include <array>
#include <cstdint>
#include <string_view>

#include "net/catalogue/account_msgs.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_session.h"

namespace aero::devserver {

class DevServer;

// The ranks from the first up: name, the points the rank list needs, the daily
// award's gold, the shown win rate.
inline const std::array<proto::RankRow, 6> kRanks = {{{"列兵", 0, 10, "0%"},
                                                      {"下士", 60, 20, "30%"},
                                                      {"中士", 300, 30, "35%"},
                                                      {"少尉", 900, 50, "40%"},
                                                      {"中尉", 2000, 80, "45%"},
                                                      {"上尉", 5000, 120, "50%"}}};
// Experience a rank needs for the next one.
int32_t NeedExp(std::string_view rankName);

// The profile a login reply carries: the account as kept, on `line`.
proto::ProfileFields ProfileOf(const Account& account, int32_t line);
// A login (plain or silent) that passed: the session is the account's, and
// the account's line becomes the session's (kept in the file).
void LoggedIn(DevServer& server, DevSession& session, const Account& account);

// Adds end.gold, end.exp and the fight's minutes to the player's account,
// ranks it up when the experience fills, fills end's curExp, needExp,
// nowLevel and upLevel, then sends "SCPlayerDateChange" (kind 2) and a mail
// about the fight ("SCNewMail").
void RewardFight(DevServer& server, DevSession& player, proto::SCFightEnd& end);
// Adds gold to the player's account and sends "SCPlayerDateChange" (kind 1)
// with the new total. False (logged) when the account cannot be written.
bool CreditGold(DevServer& server, DevSession& player, int64_t gold);

}  // namespace aero::devserver
