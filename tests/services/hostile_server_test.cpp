// A hostile or broken server in front of the client during a fight: numbers
// that are not finite, the most negative counts and times, floods of relayed
// launches and of unknown props. The fight goes on: nothing non-finite is
// applied or sent, no count wraps, what a relay makes is bounded, and a
// repeated complaint is logged once and then counted. Real aircraft and the
// real HUD in the client scene, messages from a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/ai_control.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"
#include "real_fight_world.h"

namespace aero::test {
namespace {

constexpr int kOwnId = 1001;
constexpr int kOtherId = 7;
constexpr int kPilotId = -3;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kMinInt = std::numeric_limits<int>::min();

int LinesWith(const std::string& text) {
  int n = 0;
  for (const eng::LogLine& line : eng::Log::Lines()) n += line.text.find(text) != std::string::npos;
  return n;
}

bool Finite(eng::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class HostileServerTest : public RealFightWorld {
 protected:
  void SetUp() override {
    SetUpFight(1.0 / 60);
    PlayerData& profile = PlayerData::Instance();
    profile.SetUserId(kOwnId);
    profile.SetRoomMaster(1);
    profile.SetAloneInRoom(0);
  }
  // The own aircraft, another human's and a computer pilot this client flies,
  // reporting their positions every 0.25 s.
  void AddThreeAircraft() {
    own = AddAircraft(kOwnId, {0, 420, -150}, 0, false, 0.25f);
    other = AddAircraft(kOtherId, {150, 430, 0}, 270, false, 0.25f);
    pilot = AddAircraft(kPilotId, {-150, 440, 0}, 90, true, 0.25f);
    ASSERT_TRUE(own && other && pilot);
    for (PlayerControl* pc : {own.get(), other.get(), pilot.get()}) pc->StartMove(true);
    host().RunFrames(1);
  }
  // Live rockets launched by `launcher` (not yet exploded).
  static int LiveRockets(int launcher) {
    int n = 0;
    for (eng::SceneObject* rocket : eng::Scene::Current().FindAllByTag("Rocket")) {
      const auto* control = rocket->Get<RocketControl>();
      n += control && !control->IsExploded && rocket->name() == std::to_string(launcher);
    }
    return n;
  }

  eng::Ref<PlayerControl> own, other, pilot;
};

// One position echo with one field that is not a number, for each kind of
// aircraft and for a position and an angle: refused, and every report the
// client sends afterwards, its own and its pilot's, stays finite.
TEST_F(HostileServerTest, ANonFinitePositionOrAngleIsRefusedAndEveryLaterReportIsFinite) {
  AddThreeAircraft();
  ASSERT_NE(OpenHud(), nullptr);
  struct Row {
    const char* what;
    int userId;
    int field;  // 0 to 2 position, 3 to 5 angle
    float value;
  };
  const Row rows[] = {
      {"own x NaN", kOwnId, 0, kNaN},        {"own y +Inf", kOwnId, 1, kInf},
      {"own pitch NaN", kOwnId, 3, kNaN},    {"own roll -Inf", kOwnId, 5, -kInf},
      {"other z NaN", kOtherId, 2, kNaN},    {"other yaw NaN", kOtherId, 4, kNaN},
      {"pilot x -Inf", kPilotId, 0, -kInf},  {"pilot y NaN", kPilotId, 1, kNaN},
      {"pilot yaw +Inf", kPilotId, 4, kInf}, {"pilot roll NaN", kPilotId, 5, kNaN},
  };
  eng::Log::Clear();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    float values[6] = {10, 400, 20, 0, 45, 0};
    values[row.field] = row.value;
    Exchange(proto::SCPosSycn{row.userId, values[0], values[1], values[2], values[3], values[4],
                              values[5]});
    host().RunFrames(30);
    for (PlayerControl* pc : {own.get(), other.get(), pilot.get()}) {
      ASSERT_NE(pc, nullptr);
      EXPECT_TRUE(Finite(pc->object().transform().position())) << pc->object().name();
      EXPECT_TRUE(Finite(pc->object().transform().euler())) << pc->object().name();
    }
  }
  // A respawn, or a respawn time, that is not a number neither.
  Exchange(proto::SCRebirthSync{kOwnId, kNaN, 400, 0, 0}, proto::SCNewRebirthTime{kPilotId, kInf});
  host().RunFrames(60);
  EXPECT_TRUE(Finite(own->object().transform().position()));
  EXPECT_FALSE(pilot->object().Get<AiControl>()->IsRebirthing) << "no countdown of no length";

  int ownReports = 0, pilotReports = 0;
  while (std::unique_ptr<NetMsg> msg = server.NextMessage(std::chrono::milliseconds(200))) {
    const std::string name = msg->GetName();
    if (name == proto::CSPosSync::kName) {
      ++ownReports;
      EXPECT_TRUE(proto::AllFinite(proto::Read<proto::CSPosSync>(*msg)));
    } else if (name == proto::CSPosSync_Ai::kName) {
      ++pilotReports;
      EXPECT_TRUE(proto::AllFinite(proto::Read<proto::CSPosSync_Ai>(*msg)));
    }
  }
  EXPECT_GE(ownReports, 10) << "the own reports go on";
  EXPECT_GE(pilotReports, 10) << "the pilot's reports go on";
  EXPECT_EQ(LinesWith("SCPosSycn: a number that is not finite, refused"), 2)
      << "the first refusal, then its count at the 10th";
  EXPECT_EQ(LinesWith("10 times so far"), 1);
  EXPECT_EQ(LinesWith("SCRebirthSync: a number that is not finite, refused"), 1);
  EXPECT_EQ(LinesWith("SCNewRebirthTime: a number that is not finite, refused"), 1);
  EXPECT_EQ(LinesWith("not sent"), 0) << "nothing non-finite was even made";
  // What the player reads: the own position and altitude are numbers.
  const std::string position = HudText("POSText");
  EXPECT_EQ(position.find("9223372036854775808"), std::string::npos) << position;
  EXPECT_EQ(position.find("nan"), std::string::npos) << position;
  KeepPicture("hostile_nan_fight");
}

// Counts and times at the most negative int: one relayed launch of each kind,
// an ammunition prop on the largest count and the fight clock of the most
// negative length hold at the limits instead of wrapping (undefined
// behaviour; the signed-overflow sanitizer build stops on it).
TEST_F(HostileServerTest, CountsAndTimesAtTheLimitsDoNotWrap) {
  AddThreeAircraft();
  ControlPanel* hud = OpenHud(kMinInt);
  ASSERT_NE(hud, nullptr);
  own->Rocket1Count = kMinInt;
  own->Rocket2Count = kMinInt;
  own->HotCheatCount = kMinInt;
  Exchange(proto::SCRocketSync{kOwnId, 1, kOtherId}, proto::SCRocketSync{kOwnId, 2, kOtherId},
           proto::SCRocketSync{kOwnId, 3, 0});
  EXPECT_EQ(own->Rocket1Count, kMinInt);
  EXPECT_EQ(own->Rocket2Count, kMinInt);
  EXPECT_EQ(own->HotCheatCount, kMinInt);

  other->Rocket1Count = std::numeric_limits<int>::max();
  other->HotCheatCount = std::numeric_limits<int>::max() - 1;
  Exchange(proto::SCPropDestroySync{kOtherId, 5, 3});
  EXPECT_EQ(other->Rocket1Count, std::numeric_limits<int>::max());
  EXPECT_EQ(other->HotCheatCount, std::numeric_limits<int>::max());

  host().RunFrames(150);  // the clock's first ticks
  EXPECT_LE(hud->fightTimeLeft, 0);
  ASSERT_TRUE(hud->timeText);
  EXPECT_EQ(hud->timeText->text(), "TIME  00:00");
  KeepPicture("hostile_limits_hud");
}

// A relay flood: 3,000 launches of rockets and 3,000 flares from one
// aircraft. What they make is bounded, so the frames stay cheap.
TEST_F(HostileServerTest, AFloodOfRelayedLaunchesIsBounded) {
  AddThreeAircraft();
  std::vector<NetMsg> flood;
  for (int i = 0; i < 3000; ++i) {
    flood.push_back(proto::Build(proto::SCRocketSync{kOtherId, 1 + i % 2, kPilotId}));
    flood.push_back(proto::Build(proto::SCRocketSync{kOtherId, 3, 0}));
  }
  eng::Log::Clear();
  Exchange(flood);
  EXPECT_GT(LiveRockets(kOtherId), 0);
  EXPECT_LE(LiveRockets(kOtherId), PlayerControl::kMaxRelayedRockets);
  eng::SceneObject* flares = other->HotCheatTransform.get();
  ASSERT_NE(flares, nullptr);
  EXPECT_GT(flares->childCount(), 0u);
  EXPECT_LE(flares->childCount(), static_cast<size_t>(PlayerControl::kMaxRelayedFlares));
  EXPECT_LE(LinesWith("as many rockets or flares alive as a relay may make"), 5)
      << "logged once, then counted";
  // The aircraft fly on.
  host().RunFrames(60);
  EXPECT_TRUE(other->IsMove);
  EXPECT_TRUE(Finite(other->object().transform().position()));
}

// The same unknown prop kind, a hundred times: its missing template is told
// once, then counted, not a hundred times.
TEST_F(HostileServerTest, AnUnknownPropKindIsLoggedOnceThenCounted) {
  eng::Log::Clear();
  std::vector<NetMsg> props;
  for (int i = 0; i < 100; ++i) {
    props.push_back(proto::Build(proto::SCCreateScienceProp{{{i, 99, 0, 400, 0}}}));
  }
  Exchange(props);
  EXPECT_EQ(LinesWith("template not found: Effect/Prop_99"), 3)
      << "the first line, then its count at 10 and at 100";
  EXPECT_EQ(LinesWith("template not found: Effect/Prop_99: 100 times so far"), 1);
}

// A prop row that is not a number is left out; the rest of its message stands.
TEST_F(HostileServerTest, ANonFinitePropRowIsLeftOut) {
  Exchange(
      proto::SCCreateScienceProp{{{1, 1, kNaN, 400, 0}, {2, 2, 0, 400, kInf}, {3, 1, 5, 400, 5}}});
  eng::SceneObject* list = Root::instance->SciencePropList.get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 1u);
  EXPECT_EQ(list->child(0)->name(), "3_1");
}

}  // namespace
}  // namespace aero::test
