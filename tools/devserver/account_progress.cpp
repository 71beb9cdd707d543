/*
 * Turns results of play into account changes and tells the player about them. A change goes
 * through AccountStore::Update, which writes the file, and the messages to the player follow only
 * when that succeeded. A failed write is logged and the stored account stays as it was. Ranks are
 * found by name in kRanks, whose order decides both the experience needed and the next rank.
 * Sessions must have passed LoggedIn first, since the rewards find the account by the session's
 * userId.
 */
#include "tools/devserver/account_progress.h"

#include <algorithm>
#include <string>

#include "net/catalogue/service_msgs.h"
#include "tools/devserver/dev_server.h"
#include "tools/devserver/rank_mail_handlers.h"

namespace aero::devserver {
namespace {

// An unknown name counts as the first rank, index 0.
size_t RankIndex(std::string_view rankName) {
  for (size_t i = 0; i < kRanks.size(); ++i) {
    if (kRanks[i].rankName == rankName) return i;
  }
  return 0;
}

void Unsaved(DevServer& server, const DevSession& player, const std::string& error) {
  server.Warn(DevServer::Describe(player) + ": account of user " + std::to_string(player.userId) +
              " not saved: " + error);
}

}  // namespace

proto::ProfileFields ProfileOf(const Account& a, int32_t line) {
  proto::ProfileFields p;
  p.playerName = a.playerName;
  p.userId = a.userId;
  p.unionName = "无";
  p.gold = a.gold;
  p.loginExtra = 0;
  p.flyMinutes = a.flyMinutes;
  p.rankName = a.rankName;
  p.skinNum = a.skinNum;
  p.lineNum = line;
  return p;
}

void LoggedIn(DevServer& server, DevSession& session, const Account& account) {
  session.userId = account.userId;
  session.account = account.account;
  // An unchanged line skips a rewrite of the file, and a line of 0 or less is not kept. If the
  // write fails, the login still stands.
  if (account.lineNum != session.line && session.line > 0) {
    std::string error;
    const int32_t line = session.line;
    if (!server.Accounts().Update(
            account.userId, [line](Account& a) { a.lineNum = line; }, error)) {
      Unsaved(server, session, error);
    }
  }
}

int32_t NeedExp(std::string_view rankName) {
  // The first rank needs 1000, the second 2000 and the sixth 6000.
  return static_cast<int32_t>(1000 * (RankIndex(rankName) + 1));
}

void RewardFight(DevServer& server, DevSession& player, proto::SCFightEnd& end) {
  const Account* before = server.Accounts().FindById(player.userId);
  if (!before) return;
  // These values describe the account before the reward. They are copied now because Update swaps
  // the record in place, after which `before` would show the new state.
  end.curExp = before->exp;
  end.needExp = NeedExp(before->rankName);
  end.nowLevel = before->rankName;
  // At the top rank the index is capped, so upLevel repeats the current rank.
  const size_t next = std::min(RankIndex(before->rankName) + 1, kRanks.size() - 1);
  end.upLevel = kRanks[next].rankName;
  // Rounds up to whole minutes: 60 seconds give 1, 61 give 2.
  const int32_t minutes = (server.Options().fightSeconds + 59) / 60;
  std::string error;
  const bool saved = server.Accounts().Update(
      player.userId,
      [&](Account& a) {
        // A negative amount counts as 0, so a fight takes nothing away.
        a.gold += std::max(end.gold, 0);
        a.flyMinutes += minutes;
        a.exp += std::max(end.exp, 0);
        // One rank at a time; the top rank keeps gathering.
        if (a.exp >= NeedExp(a.rankName) && RankIndex(a.rankName) + 1 < kRanks.size()) {
          // Subtract before renaming, as NeedExp reads the current rank. With 3200 at the first
          // rank, 1000 go and 2200 stay; the second rank needs 2000, but that step waits for the
          // next fight.
          a.exp -= NeedExp(a.rankName);
          a.rankName = kRanks[RankIndex(a.rankName) + 1].rankName;
        }
      },
      error);
  if (!saved) {
    Unsaved(server, player, error);
    return;
  }
  // Found for certain: Update has just succeeded for this id and rejects a change of id.
  const Account* after = server.Accounts().FindById(player.userId);
  proto::SCPlayerDateChange change;
  change.changeKind = 2;
  change.gold = after->gold;
  change.flyMinutes = after->flyMinutes;
  change.rankName = after->rankName;
  player.Send(change);
  AddMail(server, player, "战斗结算",
          (end.result == 1 ? std::string("胜利") : std::string("战斗结束")) + ",获得黄金" +
              std::to_string(end.gold) + ",经验" + std::to_string(end.exp),
          0);
}

bool CreditGold(DevServer& server, DevSession& player, int64_t gold) {
  std::string error;
  if (!server.Accounts().Update(
          player.userId, [gold](Account& a) { a.gold += gold; }, error)) {
    Unsaved(server, player, error);
    return false;
  }
  // Sent after the write, so the total shown is one the file holds.
  proto::SCPlayerDateChange change;
  change.changeKind = 1;
  change.gold = server.Accounts().FindById(player.userId)->gold;
  player.Send(change);
  return true;
}

}  // namespace aero::devserver
