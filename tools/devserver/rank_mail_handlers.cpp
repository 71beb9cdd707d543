/*
 * Answers rank, daily award and mail requests from the account store and from a map of player
 * boxes held in memory. BoxOf is the way to a box and fills it at first use, so the handlers and
 * AddMail start from the same contents. Rank follows from the account's flyMinutes, read anew for
 * each request. Gold is credited first, and only then is an award marked as claimed or a mail
 * removed.
 */
#include "tools/devserver/rank_mail_handlers.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/account_progress.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_server.h"

namespace aero::devserver {
namespace {

// What one player has done here during the server's run.
struct PlayerBox {
  // Set once the two starting mails are in. A flag and not a test for an empty list, so that they
  // do not return after the player has claimed them all.
  bool mailsSent = false;
  std::vector<proto::MailRow> mails;
  // Ids are not reused within a box, so a repeated claim for a removed mail cannot hit a newer
  // one.
  int32_t nextMailId = 1;
  std::set<int32_t> claimedKinds;
};

// Keyed by the server too, so that servers run one after the other in one
// process do not share boxes.
std::map<std::pair<const DevServer*, int32_t>, PlayerBox>& Boxes() {
  static std::map<std::pair<const DevServer*, int32_t>, PlayerBox> boxes;
  return boxes;
}

PlayerBox& BoxOf(const DevServer& server, const DevSession& s) {
  // This creates a missing box, which is why callers turn away userId 0 first: players not logged
  // in would otherwise share one. References into a std::map stay valid when other boxes are
  // added.
  PlayerBox& box = Boxes()[{&server, s.userId}];
  if (!box.mailsSent) {
    box.mailsSent = true;
    box.mails = {{1, "欢迎", "欢迎来到飞行战场", 500, "2026-01-01 08:00"},
                 {2, "补偿", "服务器维护补偿", 200, "2026-01-02 12:30"}};
    box.nextMailId = 3;
  }
  return box;
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// The last row whose needPoints is reached wins, so kRanks must be in ascending order. Points
// below every row give the first one.
const proto::RankRow& RankOf(int32_t points) {
  const proto::RankRow* rank = &kRanks.front();
  for (const proto::RankRow& r : kRanks) {
    if (points >= r.needPoints) rank = &r;
  }
  return *rank;
}

int32_t PointsOf(DevServer& server, const DevSession& s) {
  const Account* a = server.Accounts().Find(s.account);
  return a ? a->flyMinutes : 0;
}

void CSGetRankInfo(DevServer& server, DevSession& s, NetMsg&) {
  if (s.userId == 0) return;
  const int32_t points = PointsOf(server, s);
  const proto::RankRow& mine = RankOf(points);
  proto::SCGetRankInfoBack info;
  info.myRankName = mine.rankName;
  info.myRankPoints = points;
  info.myDayAward = mine.dayAwardGold;
  info.myWinRate = "50%";
  info.ranks.assign(kRanks.begin(), kRanks.end());
  s.Send(info);
}

// Kind 1 is the day's award, kind 2 twice as much; each kind once a run.
void CSGetDayAward(DevServer& server, DevSession& s, NetMsg& message) {
  if (s.userId == 0) return;
  const int32_t kind = proto::Read<proto::CSGetDayAward>(message).awardKind;
  PlayerBox& box = BoxOf(server, s);
  // An unknown kind gets the same answer as one already claimed.
  if ((kind != 1 && kind != 2) || box.claimedKinds.contains(kind)) {
    s.Send(proto::SCErrorTip{"今日奖励已领取", 0});
    return;
  }
  // The kind is also the factor: an award of 300 gives 600 for kind 2. If crediting fails, the
  // kind stays unclaimed and can be asked for again.
  if (CreditGold(server, s, int64_t{RankOf(PointsOf(server, s)).dayAwardGold} * kind)) {
    box.claimedKinds.insert(kind);
  }
}

void CSGetMailInfo(DevServer& server, DevSession& s, NetMsg&) {
  if (s.userId == 0) return;
  s.Send(proto::SCGetMailInfoBack{BoxOf(server, s).mails});
}

void CSGetMailProp(DevServer& server, DevSession& s, NetMsg& message) {
  if (s.userId == 0) return;
  const int32_t id = proto::Read<proto::CSGetMailProp>(message).mailId;
  PlayerBox& box = BoxOf(server, s);
  auto mail = std::find_if(box.mails.begin(), box.mails.end(),
                           [id](const proto::MailRow& m) { return m.mailId == id; });
  if (mail == box.mails.end()) {
    s.Send(proto::SCErrorTip{"邮件不存在", 0});
    return;
  }
  // A mail without gold, such as one for a finished research, is also removed this way, with a
  // credit of 0.
  if (CreditGold(server, s, mail->attachGold)) box.mails.erase(mail);
}

}  // namespace

void AddMail(DevServer& server, DevSession& player, std::string title, std::string content,
             int32_t attachGold) {
  if (player.userId == 0) return;
  PlayerBox& box = BoxOf(server, player);
  box.mails.push_back(
      {box.nextMailId++, std::move(title), std::move(content), attachGold, NowText()});
  // Sent after the mail is stored, so a list requested in response already contains it.
  player.Send(proto::SCNewMail{});
}

void AddRankMailHandlers(HandlerTable& table) {
  table.emplace(proto::CSGetRankInfo::kName, &CSGetRankInfo);
  table.emplace(proto::CSGetDayAward::kName, &CSGetDayAward);
  table.emplace(proto::CSGetMailInfo::kName, &CSGetMailInfo);
  table.emplace(proto::CSGetMailProp::kName, &CSGetMailProp);
}

}  // namespace aero::devserver
