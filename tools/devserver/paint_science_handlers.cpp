// The stand-in server's paint and science answers. Each account has its own
// paints and research items, kept in the account file: unlocking a paint is
// free, saving needs an unlocked paint (and becomes the account's paint in
// fights and logins), a research takes (level + 1) x 30 s, a speed-up takes
// 60 s off, and a finished research raises its level and value and leaves a
// mail.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_server.h"
#include "tools/devserver/rank_mail_handlers.h"

namespace aero::devserver {
namespace {

// Wall-clock seconds: a research keeps running while the server is down.
using Clock = std::chrono::system_clock;

// Valid paint indexes are 0 to 6. The handlers check an index against this count and not against
// the length of Account::paints, so that text must hold at least seven characters.
constexpr int kPaintCount = 7;
constexpr int64_t kSpeedUpSeconds = 60;

// One item of the account's research text, written there as id:level:endsAt.
struct Research {
  int32_t id = 0;
  int32_t level = 1;
  int64_t endsAt = 0;  // wall-clock seconds; 0 when not running
};

// What is fixed about a research item: the name shown to the player and its value at level 1. Only
// level and end time are kept per account.
struct Subject {
  int32_t id;
  const char* property;
  float firstValue;
};
// Lookups in this table use the found entry without testing for the end. That holds because
// ResearchOf returns only ids listed here.
constexpr Subject kSubjects[] = {
    {1, "航速", 1.0f}, {2, "射速", 1.5f}, {3, "机动", 0.8f}, {4, "护甲", 2.0f}};

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
}

template <class Int>
bool ParseInt(std::string_view text, Int& value) {
  // The number must fill the whole text, so "12x", " 12" and an overflowing number all fail.
  // `value` may have been written even then: "12x" leaves 12 in it.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The account's research text as items, every subject present once.
std::vector<Research> ResearchOf(const Account& a) {
  std::vector<Research> items;
  // The defaults come first and the stored text only overrides them, so an empty text gives every
  // subject at level 1, not running. The result keeps the order of kSubjects.
  for (const Subject& subject : kSubjects) items.push_back({subject.id, 1, 0});
  std::string_view text = a.research;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t c1 = item.find(':');
    // A missing first colon makes c2 npos as well, so the one test below covers both colons.
    const size_t c2 = c1 == std::string_view::npos ? c1 : item.find(':', c1 + 1);
    Research r;
    // For "3:4:1700", c1 is 1 and c2 is 3, giving id 3, level 4 and endsAt 1700. An item that does
    // not parse, has a fourth field or a level below 1 is skipped, and its subject keeps what it
    // had.
    if (c2 == std::string_view::npos || !ParseInt(item.substr(0, c1), r.id) ||
        !ParseInt(item.substr(c1 + 1, c2 - c1 - 1), r.level) ||
        !ParseInt(item.substr(c2 + 1), r.endsAt) || r.level < 1) {
      continue;
    }
    // An id outside kSubjects matches nothing and is dropped; of two items with the same id the
    // later one wins.
    for (Research& known : items) {
      if (known.id == r.id) known = r;
    }
  }
  return items;
}

// The inverse of ResearchOf. It writes idle subjects too, so an account with no research yet
// becomes "1:1:0,2:1:0,3:1:0,4:1:0" at its first save.
std::string ResearchText(const std::vector<Research>& items) {
  std::string text;
  for (const Research& r : items) {
    if (!text.empty()) text += ',';
    text += std::to_string(r.id) + ":" + std::to_string(r.level) + ":" + std::to_string(r.endsAt);
  }
  return text;
}

// Null means that the player has already been told to log in, so a caller just returns.
const Account* AccountOf(DevServer& server, DevSession& s) {
  const Account* a = s.userId != 0 ? server.Accounts().FindById(s.userId) : nullptr;
  if (!a) s.Send(proto::SCErrorTip{"请先登录", 0});
  return a;
}

// Applies `change` to the session's account through the store. On failure the player has already
// had a tip, so a caller adds only the reply its own message needs.
bool Save(DevServer& server, DevSession& s, const std::function<void(Account&)>& change) {
  std::string error;
  if (server.Accounts().Update(s.userId, change, error)) return true;
  server.Warn(DevServer::Describe(s) + ": paints or research not saved: " + error);
  s.Send(proto::SCErrorTip{"保存失败,请稍后再试", 0});
  return false;
}

// Account::paints holds one character per paint, '1' for unlocked; the reply carries the same
// order as numbers.
void SendPaints(DevSession& s, const Account& a) {
  proto::SCGetSkinInfoBack back;
  for (char c : a.paints) back.unlocked.push_back(c == '1' ? 1 : 0);
  s.Send(back);
}

void SendResearch(DevSession& s, const Account& a) {
  proto::SCGetScienceBack back;
  const int64_t now = NowSeconds();
  for (const Research& r : ResearchOf(a)) {
    const Subject* subject = std::find_if(std::begin(kSubjects), std::end(kSubjects),
                                          [&r](const Subject& x) { return x.id == r.id; });
    const bool running = r.endsAt != 0;
    // Each level above the first adds 0.1, so subject 2 at level 4 shows 1.5 + 0.3 = 1.8. The time
    // left is held at 0 for a research that is due but could not be saved as finished; it still
    // counts as running.
    back.sciences.push_back({r.id, subject->property, r.level,
                             subject->firstValue + 0.1f * static_cast<float>(r.level - 1),
                             running ? 1 : 0, running ? std::max<int64_t>(r.endsAt - now, 0) : 0});
  }
  s.Send(back);
}

// The pointer leads into `items` and lasts only while that vector is neither resized nor
// destroyed.
Research* Find(std::vector<Research>& items, int32_t id) {
  for (Research& r : items) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

}  // namespace

// Finishes research on demand: an item that fell due hours ago gains its level when this is
// called, and one level only, since endsAt is cleared. True means that at least one item finished
// and was saved.
bool FinishDueResearch(DevServer& server, DevSession& s) {
  // Not AccountOf, because a player who is not logged in gets no tip here.
  const Account* a = s.userId != 0 ? server.Accounts().FindById(s.userId) : nullptr;
  if (!a) return false;
  std::vector<Research> items = ResearchOf(*a);
  const int64_t now = NowSeconds();
  std::vector<int32_t> done;
  for (Research& r : items) {
    if (r.endsAt != 0 && now >= r.endsAt) {
      r.endsAt = 0;
      ++r.level;
      done.push_back(r.id);
    }
  }
  // All due items go into one save, and the mails follow only when it succeeds. After a failed
  // save the stored text still has the old end times, so the next call tries again without a mail
  // having been sent twice.
  if (done.empty() || !Save(server, s, [&](Account& x) { x.research = ResearchText(items); })) {
    return false;
  }
  for (int32_t id : done) {
    const Subject* subject = std::find_if(std::begin(kSubjects), std::end(kSubjects),
                                          [id](const Subject& x) { return x.id == id; });
    AddMail(
        server, s, "研究完成",
        std::string(subject->property) + "研究完成,等级" + std::to_string(Find(items, id)->level),
        0);
  }
  return true;
}

namespace {

void CSGetSkinInfo(DevServer& server, DevSession& s, NetMsg&) {
  if (const Account* a = AccountOf(server, s)) SendPaints(s, *a);
}

void CSUnLockSkin(DevServer& server, DevSession& s, NetMsg& message) {
  const Account* a = AccountOf(server, s);
  if (!a) return;
  const int32_t index = proto::Read<proto::CSUnLockSkin>(message).skinIndex;
  // The index comes from the client and must be checked before it is used on the paints text.
  if (index < 0 || index >= kPaintCount) {
    s.Send(proto::SCErrorTip{"没有这种涂料", 0});
    return;
  }
  if (a->paints[static_cast<size_t>(index)] == '1') {
    s.Send(proto::SCErrorTip{"该涂料已解锁", 0});
    return;
  }
  if (Save(server, s, [index](Account& x) { x.paints[static_cast<size_t>(index)] = '1'; })) {
    // The account is looked up again so that the reply shows the state after the update.
    SendPaints(s, *server.Accounts().FindById(s.userId));
  }
}

void CSSaveSkinNum(DevServer& server, DevSession& s, NetMsg& message) {
  const Account* a = AccountOf(server, s);
  if (!a) return;
  const int32_t index = proto::Read<proto::CSSaveSkinNum>(message).skinIndex;
  // The range test has to come first, as it guards the indexing after it. Each failure after login
  // also sends the reply with 1 in its first field, while success sends 0 and the index.
  if (index < 0 || index >= kPaintCount || a->paints[static_cast<size_t>(index)] != '1') {
    s.Send(proto::SCErrorTip{"该涂料尚未解锁", 0});
    s.Send(proto::SCSaveSkinNumBack{1, 0});
    return;
  }
  if (!Save(server, s, [index](Account& x) { x.skinNum = index; })) {
    s.Send(proto::SCSaveSkinNumBack{1, 0});
    return;
  }
  s.Send(proto::SCSaveSkinNumBack{0, index});
}

void CSGetScience(DevServer& server, DevSession& s, NetMsg&) {
  if (!AccountOf(server, s)) return;
  // Runs before the list is built, so that a research already due appears with its new level and
  // not as running.
  FinishDueResearch(server, s);
  SendResearch(s, *server.Accounts().FindById(s.userId));
}

// Changes one research item of the account through `change` (false: refused,
// nothing saved) and answers with the list.
template <class Change>
void ChangeResearch(DevServer& server, DevSession& s, int32_t id, Change change) {
  const Account* a = AccountOf(server, s);
  if (!a) return;
  // A copy: `change` edits it freely, and the account stays as it was unless Save succeeds.
  std::vector<Research> items = ResearchOf(*a);
  Research* r = Find(items, id);
  if (!r) {
    s.Send(proto::SCErrorTip{"没有这项科技", 0});
    return;
  }
  // A `change` that refuses must tell the player why itself, as nothing more is sent from here.
  if (!change(*r)) return;
  if (!Save(server, s, [&](Account& x) { x.research = ResearchText(items); })) return;
  // A speed-up can move the end time into the past, so due items are finished before the list goes
  // out.
  FinishDueResearch(server, s);
  SendResearch(s, *server.Accounts().FindById(s.userId));
}

void CSStudyScience(DevServer& server, DevSession& s, NetMsg& message) {
  ChangeResearch(server, s, proto::Read<proto::CSStudyScience>(message).scienceId,
                 [&s](Research& r) {
                   if (r.endsAt != 0) {
                     s.Send(proto::SCErrorTip{"正在研究中", 0});
                     return false;
                   }
                   // Going from level 1 to 2 takes 60 s, from level 3 to 4 takes 120 s.
                   r.endsAt = NowSeconds() + 30 * (r.level + 1);
                   return true;
                 });
}

void CSScienceAddSpeed(DevServer& server, DevSession& s, NetMsg& message) {
  ChangeResearch(server, s, proto::Read<proto::CSScienceAddSpeed>(message).scienceId,
                 [&s](Research& r) {
                   if (r.endsAt == 0) {
                     s.Send(proto::SCErrorTip{"该科技不在研究中", 0});
                     return false;
                   }
                   // With 45 s left the end moves to 15 s ago, and ChangeResearch then finishes
                   // the item in the same request.
                   r.endsAt -= kSpeedUpSeconds;
                   return true;
                 });
}

void CSScienceIsOk(DevServer& server, DevSession& s, NetMsg& message) {
  const Account* a = AccountOf(server, s);
  if (!a) return;
  std::vector<Research> items = ResearchOf(*a);
  // The id only has to name a known item; an unknown one gets no answer. Whether anything is
  // finished depends on the server's clock, and other items that are due finish along with it.
  if (!Find(items, proto::Read<proto::CSScienceIsOk>(message).scienceId)) return;
  FinishDueResearch(server, s);
  SendResearch(s, *server.Accounts().FindById(s.userId));
}

}  // namespace

void AddPaintScienceHandlers(HandlerTable& table) {
  table.emplace(proto::CSGetSkinInfo::kName, &CSGetSkinInfo);
  table.emplace(proto::CSUnLockSkin::kName, &CSUnLockSkin);
  table.emplace(proto::CSSaveSkinNum::kName, &CSSaveSkinNum);
  table.emplace(proto::CSGetScience::kName, &CSGetScience);
  table.emplace(proto::CSStudyScience::kName, &CSStudyScience);
  table.emplace(proto::CSScienceAddSpeed::kName, &CSScienceAddSpeed);
  table.emplace(proto::CSScienceIsOk::kName, &CSScienceIsOk);
}

}  // namespace aero::devserver
