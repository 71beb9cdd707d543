/*
 * Feeds server messages to the battle manager's service side and reads the outcome off the scene,
 * the player's profile and the recorded lobby calls. Apart from the clock texts, the tests first
 * build the client, because the manager's start call publishes its instance and registers the
 * handlers. A delivered message then ends as a floating tip, a message box, a profile change or a
 * scrolling notice. Calls to the lobby and the start screen are collected by name in hooks, which
 * table tests empty before each case. Notices share the queue and the showing flag in GlobalData,
 * which together let one strip run at a time.
 */
#include "services/game_mrg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/paths.h"
#include "engine/platform/random.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/service_msgs.h"
#include "services_world.h"
#include "shell/floating_tip.h"
#include "shell/gd_info.h"
#include "shell/root.h"

namespace aero::test {
namespace {

// Minutes and seconds are shown in every case, hours and days only when they are not zero, each
// padded to two digits. So 86400 has a day but no hour and reads "01:00:00", the same as 3600, and
// 100 days and 59 seconds read "100:00:59". The largest case is 21474836480 seconds: 248551 days
// leave 30080, which is 8 hours, 21 minutes and 20 seconds. Negative input gives "00:00".
TEST(RetTimeVal, ClockTexts) {
  const struct {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},
      {1, "00:01"},
      {59, "00:59"},
      {60, "01:00"},
      {61, "01:01"},
      {600, "10:00"},
      {3599, "59:59"},
      {3600, "01:00:00"},
      {3661, "01:01:01"},
      {86399, "23:59:59"},
      {86400, "01:00:00"},
      {86400 + 300, "01:05:00"},
      {86400 + 3661, "01:01:01:01"},
      {100 * 86400 + 59, "100:00:59"},
      {int64_t{5} << 32, "248551:08:21:20"},  // beyond 32 bits
      {-1, "00:00"},
      {-86400, "00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GameMrg::RetTime_Val(c.seconds), c.text) << c.seconds;
  }
}

using GameMrgTest = ServicesWorld;

// Checks what the manager takes over when it starts: the published instance, the two canvas nodes
// for tips and notices, the handlers, and the floating-tip function that shell code calls.
TEST_F(GameMrgTest, StartCallPublishesItselfAndTakesOverTipsAndHandlers) {
  BuildWithServices();
  EXPECT_EQ(GameMrg::instance.get(), services.gameMrg.get());
  EXPECT_EQ(services.gameMrg->object().name(), "GameMrg");
  EXPECT_EQ(mrg().TipUnitTrf.get(), scene().Find("Canvas/Tips"));
  EXPECT_EQ(mrg().Tip.get(), scene().Find("Canvas/Tip"));
  EXPECT_EQ(mrg().TipUnit, "TipPref");
  EXPECT_FALSE(mrg().HasNewMail);
  for (const char* name : {"SCErrorTip", "SCBehaviorAffirm", "SCPlayerDateChange", "SCNewMail",
                           "SCSystemBroad", "SCServerInfo"}) {
    EXPECT_TRUE(client().dispatcher.HasHandler(name)) << name;
  }
  // The shell's floating tips now show as tip objects.
  ShowFloatingTip("你好");
  ASSERT_EQ(ShownTips().size(), 1u);
  EXPECT_EQ(TipText(ShownTips()[0]), "你好");
  EXPECT_TRUE(tips.empty()) << "the fixture's recording handler was replaced";
}

// The start screen and the lobby are not silent: the lobby music loops on
// the scene root from the first frame on.
TEST_F(GameMrgTest, TheLobbyMusicPlaysFromTheStart) {
  // The music files must be in place before the client is built, since the lobby music starts
  // during the build. The played list is emptied first so that its front entry is the first sound
  // of this build.
  CopyMusic();
  eng::AudioOutput::Instance().ClearPlayed();
  BuildWithServices();
  const eng::AudioSource* music = made.root->object().Get<eng::AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->clip(), "Music/Bgm_Main");
  EXPECT_TRUE(music->playing());
  EXPECT_TRUE(music->loop());
  ASSERT_FALSE(eng::AudioOutput::Instance().played().empty());
  EXPECT_EQ(eng::AudioOutput::Instance().played().front().object, "Root");
  // The clip cache is shared by the whole process, so it is emptied to keep this test's clips from
  // reaching later ones.
  eng::AudioClip::ClearCache();
}

// Only mode 0 is special; -1 and 7 are there to show that the choice is not limited to 0 and 1.
TEST_F(GameMrgTest, ErrorTipMode0IsAFloatingTipAnyOtherModeAnInformationBox) {
  const struct {
    int mode;
    bool box;
  } cases[] = {{0, false}, {1, true}, {-1, true}, {7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The client is built anew for each case, so that a tip or box from the case before cannot
    // satisfy or spoil the checks.
    BuildWithServices();
    Deliver(proto::SCErrorTip{"密码错误", c.mode});
    host().RunFrames(1);
    if (c.box) {
      ASSERT_NE(box(), nullptr);
      EXPECT_EQ(box()->tipText, "密码错误");
      EXPECT_EQ(box()->tipType, 0) << "an information box: both buttons close";
      EXPECT_TRUE(ShownTips().empty());
    } else {
      EXPECT_EQ(box(), nullptr);
      ASSERT_EQ(ShownTips().size(), 1u);
      EXPECT_EQ(TipText(ShownTips()[0]), "密码错误");
    }
  }
}

// The type and the integers are passed on unchanged and in order, negative values included, so
// that the box holds what the confirmation needs. An information box, by contrast, has type 0.
TEST_F(GameMrgTest, BehaviorAffirmOpensTheConfirmationWithItsTypeAndInts) {
  BuildWithServices();
  Deliver(proto::SCBehaviorAffirm{"花费100金币加速?", 3, {7, -2, 9}});
  host().RunFrames(1);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->tipText, "花费100金币加速?");
  EXPECT_EQ(box()->tipType, 3);
  EXPECT_EQ(box()->affirmArgs, (std::vector<int>{7, -2, 9}));
}

// Kind 2 writes gold, flying minutes and rank; kind 1 writes gold alone, even though its other
// fields arrive as 0 and empty. Other kinds write nothing and do not refresh the lobby. The gold
// of 5000000000 does not fit in 32 bits, so a narrowing on the way would show.
TEST_F(GameMrgTest, PlayerDateChangeWritesTheFieldsOfItsKind) {
  const struct {
    const char* name;
    proto::SCPlayerDateChange change;
    int64_t gold;
    int flyMinutes;
    const char* rankName;
    bool refreshed;
  } cases[] = {
      {"kind 2", {2, int64_t{5000000000}, 321, "上校"}, int64_t{5000000000}, 321, "上校", true},
      {"kind 1", {1, 77, 0, ""}, 77, 10, "少尉", true},
      {"kind 3", {3, 0, 0, ""}, 1, 10, "少尉", false},
      {"kind 0", {0, 0, 0, ""}, 1, 10, "少尉", false},
  };
  BuildWithServices();
  PlayerData& profile = PlayerData::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.clear();
    // The starting values differ from what the cases send, so a field written by mistake is
    // noticed: kind 3 carries gold 0 and must leave the 1 standing.
    profile.SetGold(1);
    profile.SetFlyMinutes(10);
    profile.SetRankName("少尉");
    profile.SetPlayerName("飞行员");
    Deliver(c.change);
    EXPECT_EQ(profile.GetGold(), c.gold);
    EXPECT_EQ(profile.GetFlyMinutes(), c.flyMinutes);
    EXPECT_EQ(profile.GetRankName(), c.rankName);
    EXPECT_EQ(profile.GetPlayerName(), "飞行员");
    EXPECT_EQ(hooks,
              c.refreshed ? std::vector<std::string>{"ShowPanelInfo"} : std::vector<std::string>{});
  }
}

// One message has three effects: the mark stays set on the manager, a tip is shown, and the lobby
// is told to show its own sign.
TEST_F(GameMrgTest, NewMailSetsTheMarkTipsAndTellsTheLobby) {
  BuildWithServices();
  Deliver(proto::SCNewMail{});
  EXPECT_TRUE(mrg().HasNewMail);
  ASSERT_EQ(ShownTips().size(), 1u);
  EXPECT_EQ(TipText(ShownTips()[0]), "有新的邮件,注意查收");
  EXPECT_EQ(hooks, std::vector<std::string>{"SetNewMailTip"});
}

TEST_F(GameMrgTest, ANewTipPushesEachShowingTipUpByItsOwnHeightLess2) {
  BuildWithServices();
  for (const char* text : {"一", "二", "三", "四"}) mrg().XFTip(text);
  host().RunFrames(1);  // their start calls place them all at 300
  std::vector<eng::SceneObject*> shown = ShownTips();
  ASSERT_EQ(shown.size(), 4u);
  // The heights differ so that each tip must move by its own: 300 + 60 - 2 = 358 and 310 + 80 - 2
  // = 388.
  eng::RectOf(*shown[0])->SetHeight(60);
  eng::RectOf(*shown[1])->SetHeight(80);
  // An x and z other than 0 show what the push does to them: x stays 5, while z is set back to 0.
  shown[1]->transform().SetLocalPosition({5, 310, 3});
  // A hidden tip and one on its way out stay where they are.
  shown[2]->SetOwnActive(false);
  // Destroying only marks the object until the frame ends, so its position can still be read
  // below, and the push has to recognise the mark.
  eng::Destroy(shown[3]);

  mrg().XFTip("五");
  EXPECT_EQ(shown[0]->transform().localPosition(), (eng::Vector3{0, 358, 0}));
  EXPECT_EQ(shown[1]->transform().localPosition(), (eng::Vector3{5, 388, 0}));
  EXPECT_EQ(shown[2]->transform().localPosition(), (eng::Vector3{0, 300, 0}));
  EXPECT_EQ(shown[3]->transform().localPosition(), (eng::Vector3{0, 300, 0}));
  // The three are the two pushed tips and the new one; the hidden tip and the one being destroyed
  // are not counted.
  ASSERT_EQ(ShownTips().size(), 3u);
  EXPECT_EQ(TipText(ShownTips().back()), "五");
  host().RunFrames(1);
  EXPECT_EQ(ShownTips().back()->transform().localPosition(), (eng::Vector3{0, 300, 0}));
}

TEST_F(GameMrgTest, BroadcastsShowOneAtATimeInArrivalOrder) {
  // A strip whose text starts at x 300, for notices of twenty wide characters
  // at 20 pixels (400 wide): each travels 1000 units, 500 moves of 2.
  WriteTemplate("GDInfo", R"({"name": "GDInfo", "components": [{"type": "Rect"},
      {"type": "GDInfo", "Speed": 2, "text": "Text"}],
    "children": [{"name": "Text", "position": [300, 0, 0],
      "components": [{"type": "Rect", "pivot": [0, 0.5]}, {"type": "Text", "fontSize": 20}]}]})");
  const std::string first = "一号公告一号公告一号公告一号公告一号公告";
  const std::string second = "二号公告二号公告二号公告二号公告二号公告";
  const std::string third = "三号公告三号公告三号公告三号公告三号公告";
  BuildWithServices();
  std::vector<std::string> started;
  std::vector<long long> startFrames;
  // Finds the strip now in use. A finished strip stays a child of the tip node until its frame
  // ends, so those already marked for destruction are skipped.
  auto strip = [&]() -> GDInfo* {
    eng::SceneObject* tip = scene().Find("Canvas/Tip");
    for (size_t i = 0; tip && i < tip->childCount(); ++i) {
      eng::SceneObject* s = tip->child(i);
      if (!s->destroyRequested()) return s->Get<GDInfo>();
    }
    return nullptr;
  };
  auto liveStrips = [&] {
    int n = 0;
    eng::SceneObject* tip = scene().Find("Canvas/Tip");
    for (size_t i = 0; tip && i < tip->childCount(); ++i) n += !tip->child(i)->destroyRequested();
    return n;
  };
  // Notes each notice once, with the frame in which it was first seen. A start is recognised by a
  // text that differs from the last one, which is why the three notices must not share a text.
  auto watch = [&] {
    GDInfo* s = strip();
    const std::string text = s ? s->text()->text() : "";
    if (!text.empty() && (started.empty() || started.back() != text)) {
      started.push_back(text);
      startFrames.push_back(eng::Time::FrameCount());
      EXPECT_EQ(s->moveDistance, 1000);
    }
  };

  Deliver(proto::SCSystemBroad{first});
  // No frame runs between delivery and this look: the first notice opens its strip at once, within
  // the message's own handling.
  watch();
  ASSERT_EQ(started, std::vector<std::string>{first});
  EXPECT_TRUE(GlobalData::isNoticeShowing);
  host().RunFrames(100);
  // Two more arrive in one frame while the first scrolls: they wait.
  Deliver(proto::SCSystemBroad{second});
  Deliver(proto::SCSystemBroad{third});
  EXPECT_EQ(liveStrips(), 1);
  // The notice being shown keeps its place at the front of the queue until it has finished, so the
  // list holds three entries and not two.
  EXPECT_EQ(GlobalData::noticeList, (std::deque<std::string>{first, second, third}));

  // The condition is evaluated as the frames run, so it doubles as the observer that catches each
  // start. It ends only when the third notice has started and the showing flag has dropped again.
  ASSERT_TRUE(host().RunUntil(
      [&] {
        watch();
        EXPECT_LE(liveStrips(), 1);
        return started.size() == 3 && !GlobalData::isNoticeShowing;
      },
      60.0));
  EXPECT_EQ(started, (std::vector<std::string>{first, second, third}));
  // Each strip made 500 moves of 2, and the next started in the frame after
  // the last move, when the text was seen to have arrived.
  EXPECT_EQ(startFrames[1] - startFrames[0], 501);
  EXPECT_EQ(startFrames[2] - startFrames[1], 501);
  EXPECT_TRUE(GlobalData::noticeList.empty());
  EXPECT_FALSE(GlobalData::isNoticeShowing);
  host().RunFrames(1);
  EXPECT_EQ(liveStrips(), 0) << "an empty queue opens no strip";
}

TEST_F(GameMrgTest, NoUsableDownloadedAddressMeansTheStartScreensFailureTip) {
  const struct {
    const char* name;
    std::vector<ServerAddress> list;
    // What the replaced random source returns. The port 65536 + 9001 would turn into the valid
    // 9001 if cut to 16 bits, so the range must be checked on the full value.
    int pick;
  } cases[] = {
      {"empty list", {}, 0},
      {"only entry has port 0", {{"127.0.0.1", 0}}, 0},
      {"empty host", {{"", 9001}}, 0},
      {"port above 65535", {{"127.0.0.1", 65536 + 9001}}, 0},
      {"negative port", {{"127.0.0.1", -1}}, 0},
      // One pick only: the usable second entry is not tried.
      {"unusable pick of two", {{"127.0.0.1", 0}, {"127.0.0.1", 9001}}, 0},
  };
  BuildWithServices();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.clear();
    made.root->addresseList = c.list;
    int draws = 0;
    // The draw must ask for the range from 0 to the list's size. It is counted because a single
    // draw is the rule, and an empty list must fail without drawing at all.
    eng::Random::SetSource([&](int lo, int hi) {
      ++draws;
      EXPECT_EQ(lo, 0);
      EXPECT_EQ(hi, static_cast<int>(c.list.size()));
      return c.pick;
    });
    const ServerKind before = client().GetServerKind();
    mrg().RandomConnectAddress();
    EXPECT_EQ(hooks, std::vector<std::string>{"NetConnectFailure"});
    EXPECT_EQ(draws, c.list.empty() ? 0 : 1);
    // The server kind staying the same stands as the sign that the manager gave up before it
    // turned to the client.
    EXPECT_EQ(client().GetServerKind(), before) << "no connect was started";
  }
}

TEST_F(GameMrgTest, TheDisconnectBoxIsTheMessageBoxWhoseButtonsQuit) {
  BuildWithServices();
  // The box is brought up by sending on a closed connection, so the close must come before the
  // send.
  client().Close();
  client().Send(NetCenter::MakeHeartbeat());
  host().RunFrames(1);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->tipText, "您已与服务器断开连接\n请检查您的网络");
  // Type -2 sets this box apart from the information box with type 0, whose buttons merely close
  // it.
  EXPECT_EQ(box()->tipType, -2);
}

}  // namespace
}  // namespace aero::test
