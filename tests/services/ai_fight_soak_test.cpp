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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "battle/ai_control.h"
#include "battle/ai_types.h"
#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/stick_types.h"
#include "battle/weapon_types.h"
#include "battle_world.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_voices.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/paths.h"
#include "engine/render/render_components.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"
#include "tests/battle/real_hud.h"
#include "tests/support/fighter_record.h"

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

class AiFightSoakTest : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    // One fixed step per 1/64 s frame.
    eng::Time::SetFixedStep(1.0 / 64);
    ASSERT_TRUE(server.Listening());
    for (const char* name :
         {"HeatBeat", "CSHit", "CSDeathSync", "CSRebirthSync", "CSPosSync", "CSPropDestroy"}) {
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
    // The aircraft's and the weapons' templates and types.
    PrepareFightAssets(SourceDir());
    eng::RegisterAudioComponents();
    RegisterStickAndCameraTypes();
    BuildWithServices(/*paced=*/false);
    eng::PhysicsWorld::Install(host().loop());
    BuildCameraRig(scene());
    ASSERT_TRUE(ConnectThenUnpace(server));
    PlayerData& profile = PlayerData::Instance();
    profile.SetUserId(kOwnId);
    profile.SetRoomMaster(1);
    profile.SetAloneInRoom(1);
  }

  // An aircraft as the fight start builds it, in a ring around the centre
  // facing inward; each its own side.
  PlayerControl* AddAircraft(int id, int index, bool pilot) {
    const float angle = index * (360.0f / (kPilots + 1));
    proto::FighterRecord record =
        Fighter(id,
                {std::sin(angle * eng::math::kDegToRad) * 200, 380.0f + index * 10,
                 std::cos(angle * eng::math::kDegToRad) * 200},
                angle + 180);
    record.teamNum = index;
    record.aiLv = pilot ? 1 : 0;
    record.rocket1Count = 8;
    record.rocket2Count = 4;
    PlayerControl* pc = BuildAircraft("Player", 5, 6, record);
    if (pc && pilot) pc->object().Add<AiControl>();
    return pc;
  }

  void TearDown() override {
    ServicesWorld::TearDown();
    eng::Time::SetFixedStep(0.02);
  }

  TestServer server;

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

// Everything a sixteen-aircraft fight plays (engines, guns, rockets, flares,
// explosions, the fight music), taken from the headless record of plays
// and mixed as the window host's device would mix it: 44.1 kHz stereo at
// the mixer's level of 0 dB. Loops are heard from their play to the end
// (a stop is not recorded), so this is the loudest the fight can get.
// Under 0.1 % of the samples may sit at full scale.
TEST_F(AiFightSoakTest, ASixteenAircraftFightKeepsItsMixUnderFullScale) {
  CopyMusic();
  eng::AudioOutput::Instance().ClearPlayed();
  constexpr int kAircraft = 16;
  std::vector<eng::Ref<PlayerControl>> planes;
  planes.emplace_back(AddAircraft(kOwnId, 0, false));
  for (int i = 1; i < kAircraft; ++i) planes.emplace_back(AddAircraft(-i, i, true));
  for (const eng::Ref<PlayerControl>& pc : planes) {
    ASSERT_TRUE(pc);
    pc->StartMove(true);
  }
  if (eng::AudioSource* music = made.root->object().Get<eng::AudioSource>()) {
    music->SetClip("Music/Bgm_Fight");
    music->Play();
  }
  // The record keeps the latest plays only: take them out every second.
  std::vector<eng::AudioPlay> plays;
  constexpr int kSeconds = 40;
  for (int second = 0; second < kSeconds; ++second) {
    host().RunFrames(64);
    const auto& kept = eng::AudioOutput::Instance().played();
    plays.insert(plays.end(), kept.begin(), kept.end());
    eng::AudioOutput::Instance().ClearPlayed();
  }
  EXPECT_GT(server.CountOf("CSDeathSync"), 0) << "a fight with deaths";
  std::map<std::string, int> byClip;
  for (const eng::AudioPlay& play : plays) ++byClip[play.clip];
  for (const char* clip : {"Music/Jet", "Music/Fight/Gun", "Music/Fight/Rocket",
                           "Music/Fight/Explode", "Music/Bgm_Fight"}) {
    EXPECT_GT(byClip[clip], 0) << clip << " never played";
  }

  constexpr int kRate = 44100;
  constexpr int kChannels = 2;
  eng::AudioVoices voices;
  std::map<std::string, eng::AudioVoices::Key> sourceKeys;  // a source plays one clip
  eng::AudioVoices::Key nextKey = 0;
  std::vector<std::int16_t> buffer;
  long long full = 0, total = 0;
  std::size_t next = 0;
  const double start = plays.empty() ? 0 : plays.front().time;
  for (int chunk = 0; chunk < kSeconds * 64; ++chunk) {
    const double until = start + (chunk + 1) / 64.0;
    for (; next < plays.size() && plays[next].time < until; ++next) {
      const eng::AudioPlay& play = plays[next];
      std::shared_ptr<const eng::AudioClip> clip = eng::AudioClip::Load(play.clip);
      if (!clip) continue;
      eng::AudioVoices::Key key = ++nextKey;
      if (!play.once) {
        const auto [it, added] = sourceKeys.emplace(play.object + "/" + play.clip, key);
        key = it->second;
      }
      voices.Start(key, clip, play.volume, play.loop);
    }
    buffer.assign(static_cast<std::size_t>(kRate / 64 * kChannels), 0);
    voices.Mix(buffer, kChannels, kRate);
    for (const std::int16_t s : buffer) {
      if (s >= 32767 || s <= -32767) ++full;
    }
    total += static_cast<long long>(buffer.size());
  }
  const double share = total ? static_cast<double>(full) / static_cast<double>(total) : 1;
  std::printf("mix: %zu plays, %lld of %lld samples at full scale (%.4f %%)\n", plays.size(), full,
              total, share * 100);
  EXPECT_LT(share, 0.001);
}

}  // namespace
}  // namespace aero::test
