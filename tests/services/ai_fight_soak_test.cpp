// A long headless fight with the whole client's services: the own aircraft
// and eleven computer pilots flown by this client as the room master, alone
// in the room, for five minutes of engine time at one fixed step per frame,
// unpaced. A scripted server on 127.0.0.1 answers each respawn request, so
// pilots die, count down, come back and fight on. It must not crash, must
// kill and respawn, and must not keep growing after the first minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "battle/player_control.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"
#include "real_fight_world.h"

namespace aero::test {
namespace {

constexpr int kOwnId = 1001;
constexpr int kPilots = 11;

size_t CountObjects(const eng::SceneObject& object) {
  size_t n = 1;
  for (size_t i = 0; i < object.childCount(); ++i) n += CountObjects(*object.child(i));
  return n;
}

// Resident memory of this process in bytes (0 when unknown).
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

class AiFightSoakTest : public RealFightWorld {
 protected:
  void SetUp() override {
    // One fixed step per 1/64 s frame.
    SetUpFight(1.0 / 64);
    for (const char* name :
         {"CSHit", "CSDeathSync", "CSRebirthSync", "CSPosSync", "CSPropDestroy"}) {
      server.Ignore(name);
    }
    // Each respawn request comes back as the respawn, around the centre.
    server.OnMessage("CSRebirthSync", [this](TestServer& s, int connection, NetMsg& msg) {
      const auto request = proto::Read<proto::CSRebirthSync>(msg);
      const int n = respawns_++;
      const float angle = static_cast<float>(n * 47 % 360);
      const float r = 150;
      s.Send(proto::SCRebirthSync{request.userId, std::sin(angle * eng::math::kDegToRad) * r, 420,
                                  std::cos(angle * eng::math::kDegToRad) * r, angle + 180},
             connection);
    });
    PlayerData& profile = PlayerData::Instance();
    profile.SetUserId(kOwnId);
    profile.SetRoomMaster(1);
    profile.SetAloneInRoom(1);
  }

  // An aircraft as the fight start builds it, in a ring around the centre
  // facing inward; each its own side.
  PlayerControl* AddAircraft(int id, int index, bool pilot) {
    const float angle = index * (360.0f / (kPilots + 1));
    PlayerControl* pc = RealFightWorld::AddAircraft(
        id,
        {std::sin(angle * eng::math::kDegToRad) * 200, 380.0f + index * 10,
         std::cos(angle * eng::math::kDegToRad) * 200},
        angle + 180, pilot);
    if (pc) pc->SetTeamNum(index);
    return pc;
  }

 private:
  std::atomic<int> respawns_{0};
};

TEST_F(AiFightSoakTest, FiveMinutesOfElevenPilotsKillAndRespawnWithoutGrowing) {
  std::vector<eng::Ref<PlayerControl>> planes;
  planes.emplace_back(AddAircraft(kOwnId, 0, false));
  for (int i = 1; i <= kPilots; ++i) planes.emplace_back(AddAircraft(-i, i, true));
  for (const eng::Ref<PlayerControl>& pc : planes) {
    ASSERT_TRUE(pc);
    pc->StartMove(true);
  }

  const double started = eng::Time::Now();
  auto objects = [&] {
    size_t n = 0;
    for (size_t i = 0; i < scene().rootCount(); ++i) n += CountObjects(*scene().root(i));
    return n;
  };
  size_t objectsAtOneMinute = 0;
  size_t residentAtOneMinute = 0;
  size_t mostObjects = 0;
  // Pilots seen down and later seen flying again, checked each second.
  std::vector<bool> seenDown(planes.size(), false);
  int comebacks = 0;
  for (int second = 1; second <= 300; ++second) {
    host().RunFrames(64);
    for (size_t p = 1; p < planes.size(); ++p) {
      if (!planes[p]) continue;
      if (!planes[p]->IsMove) {
        seenDown[p] = true;
      } else if (seenDown[p]) {
        seenDown[p] = false;
        ++comebacks;
      }
    }
    if (second == 60) {
      objectsAtOneMinute = objects();
      residentAtOneMinute = ResidentBytes();
    } else if (second > 60 && second % 30 == 0) {
      mostObjects = std::max(mostObjects, objects());
    }
  }
  EXPECT_EQ(eng::Time::Now() - started, 300.0) << "five minutes of engine time";

  const int deaths = server.CountOf("CSDeathSync");
  const int requests = server.CountOf("CSRebirthSync");
  EXPECT_GT(deaths, 0) << "nobody was shot down";
  EXPECT_GT(requests, 0) << "no pilot asked for its respawn";
  int alivePilots = 0;
  for (const eng::Ref<PlayerControl>& pc : planes) {
    ASSERT_TRUE(pc) << "an aircraft vanished";
    if (pc->AiLv > 0 && pc->IsMove) ++alivePilots;
  }
  EXPECT_GT(alivePilots, 0);
  EXPECT_GT(comebacks, 0) << "no pilot came back after a death";
  // Bullets, rockets and effects come and go; their number does not climb.
  EXPECT_LE(mostObjects, objectsAtOneMinute * 2 + 200)
      << "objects at one minute " << objectsAtOneMinute << ", later up to " << mostObjects;
#if !defined(__SANITIZE_ADDRESS__)
  // Freed memory is held back under the address sanitizer; elsewhere the
  // resident size settles once the first minute has warmed the caches.
  const size_t residentAtEnd = ResidentBytes();
  EXPECT_LE(residentAtEnd, residentAtOneMinute + 16u * 1024 * 1024)
      << residentAtOneMinute << " -> " << residentAtEnd;
#else
  (void)residentAtOneMinute;
#endif
  std::printf(
      "soak: %d deaths, %d respawn requests, %d comebacks, %zu objects at 1 min, at most %zu "
      "later\n",
      deaths, requests, comebacks, objectsAtOneMinute, mostObjects);
}

}  // namespace
}  // namespace aero::test
