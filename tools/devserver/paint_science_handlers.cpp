// The stand-in server's paint and science answers. Each logged-in account
// (by user id) has its own paints and research items, kept while the server
// runs: unlocking a paint is free, saving needs an unlocked paint, a research
// takes (level + 1) x 30 s, a speed-up takes 60 s off, and a finished
// research raises its level and value.
#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_server.h"

namespace aero::devserver {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPaintCount = 7;
constexpr std::chrono::seconds kSpeedUp{60};

struct Research {
  int32_t id = 0;
  std::string property;
  int32_t level = 1;
  float value = 0;
  bool running = false;
  Clock::time_point endsAt;
};

struct Workshop {
  std::array<int32_t, kPaintCount> unlocked = {1, 0, 0, 0, 0, 0, 0};
  std::vector<Research> research = {{1, "航速", 1, 1.0f, false, {}},
                                    {2, "射速", 1, 1.5f, false, {}},
                                    {3, "机动", 1, 0.8f, false, {}},
                                    {4, "护甲", 1, 2.0f, false, {}}};
};

// Main thread only, like the server's loop.
std::map<int32_t, Workshop>& Workshops() {
  static std::map<int32_t, Workshop> workshops;
  return workshops;
}

Workshop* WorkshopOf(DevSession& s) {
  if (s.userId == 0) {
    s.Send(proto::SCErrorTip{"请先登录", 0});
    return nullptr;
  }
  return &Workshops()[s.userId];
}

int64_t SecondsLeft(const Research& r) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(r.endsAt - Clock::now()).count();
  return std::max<int64_t>(left, 0);
}

void SendPaints(DevSession& s, const Workshop& w) {
  s.Send(proto::SCGetSkinInfoBack{{w.unlocked.begin(), w.unlocked.end()}});
}

void SendResearch(DevSession& s, const Workshop& w) {
  proto::SCGetScienceBack back;
  for (const Research& r : w.research) {
    back.sciences.push_back(
        {r.id, r.property, r.level, r.value, r.running ? 1 : 0, r.running ? SecondsLeft(r) : 0});
  }
  s.Send(back);
}

Research* Find(Workshop& w, int32_t id) {
  for (Research& r : w.research) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// Every research whose time is up is done.
void FinishDue(Workshop& w) {
  for (Research& r : w.research) {
    if (r.running && Clock::now() >= r.endsAt) {
      r.running = false;
      ++r.level;
      r.value += 0.1f;
    }
  }
}

void CSGetSkinInfo(DevServer&, DevSession& s, NetMsg&) {
  if (Workshop* w = WorkshopOf(s)) SendPaints(s, *w);
}

void CSUnLockSkin(DevServer&, DevSession& s, NetMsg& message) {
  Workshop* w = WorkshopOf(s);
  if (!w) return;
  const int32_t index = proto::Read<proto::CSUnLockSkin>(message).skinIndex;
  if (index < 0 || index >= kPaintCount) {
    s.Send(proto::SCErrorTip{"没有这种涂料", 0});
    return;
  }
  if (w->unlocked[static_cast<size_t>(index)] != 0) {
    s.Send(proto::SCErrorTip{"该涂料已解锁", 0});
    return;
  }
  w->unlocked[static_cast<size_t>(index)] = 1;
  SendPaints(s, *w);
}

void CSSaveSkinNum(DevServer&, DevSession& s, NetMsg& message) {
  Workshop* w = WorkshopOf(s);
  if (!w) return;
  const int32_t index = proto::Read<proto::CSSaveSkinNum>(message).skinIndex;
  if (index < 0 || index >= kPaintCount || w->unlocked[static_cast<size_t>(index)] == 0) {
    s.Send(proto::SCErrorTip{"该涂料尚未解锁", 0});
    s.Send(proto::SCSaveSkinNumBack{1, 0});
    return;
  }
  s.Send(proto::SCSaveSkinNumBack{0, index});
}

void CSGetScience(DevServer&, DevSession& s, NetMsg&) {
  Workshop* w = WorkshopOf(s);
  if (!w) return;
  FinishDue(*w);
  SendResearch(s, *w);
}

void CSStudyScience(DevServer&, DevSession& s, NetMsg& message) {
  Workshop* w = WorkshopOf(s);
  if (!w) return;
  Research* r = Find(*w, proto::Read<proto::CSStudyScience>(message).scienceId);
  if (!r) {
    s.Send(proto::SCErrorTip{"没有这项科技", 0});
    return;
  }
  if (r->running) {
    s.Send(proto::SCErrorTip{"正在研究中", 0});
    return;
  }
  r->running = true;
  r->endsAt = Clock::now() + std::chrono::seconds(30 * (r->level + 1));
  SendResearch(s, *w);
}

void CSScienceAddSpeed(DevServer&, DevSession& s, NetMsg& message) {
  Workshop* w = WorkshopOf(s);
  if (!w) return;
  Research* r = Find(*w, proto::Read<proto::CSScienceAddSpeed>(message).scienceId);
  if (!r || !r->running) {
    s.Send(proto::SCErrorTip{"该科技不在研究中", 0});
    return;
  }
  r->endsAt -= kSpeedUp;
  FinishDue(*w);
  SendResearch(s, *w);
}

void CSScienceIsOk(DevServer&, DevSession& s, NetMsg& message) {
  Workshop* w = WorkshopOf(s);
  if (!w) return;
  const Research* r = Find(*w, proto::Read<proto::CSScienceIsOk>(message).scienceId);
  if (!r) return;
  FinishDue(*w);
  SendResearch(s, *w);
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
