/*
 * Opens the battle HUD in a test world, hands it flight and fight values directly, and reads the
 * result back from its widgets by child path. Most checks look at the widgets right after the
 * call, because the update methods write at once; frames are run only for what depends on time,
 * namely the fight clock, the lock warning and the time after closing. A second theme is caching:
 * the HUD may keep children, texts and formatted numbers between updates, so several tests change
 * the scene behind its back and expect the same outcome as a fresh search and a fresh format.
 * OpenHud has to come first, since hud() is the panel it opened.
 */
#include "battle/hud/control_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "battle/virtual_control.h"
#include "battle/virtual_control_mgr.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/battle_msgs.h"
#include "net/net_center.h"
#include "shell/root.h"
#include "tests/battle/hud_world.h"

namespace aero::test {
namespace {

using ControlPanelTest = HudWorld;

// The slider handle carries two markers, one normal and one for warning, each with its own
// "HighText" child. An altitude update shows one and hides the other, so a test has to read the
// text below the marker that is shown.
constexpr const char* kHigh = "HighSlider/HandleArea/Handle/HighImg";
constexpr const char* kHighWarn = "HighSlider/HandleArea/Handle/HighImg_";

// Missing template paths are reported as errors in the log, so the absence of a "battle HUD" error
// covers widgets that are not checked one by one here.
TEST_F(ControlPanelTest, OpensWithTheFightArgumentsAndFindsEveryWidget) {
  OpenHud(300, 2);
  EXPECT_EQ(hud()->fightTimeLeft, 300);
  EXPECT_EQ(hud()->fightMode, 2);
  EXPECT_EQ(hud()->layer, PanelLayer::Panel);
  EXPECT_FALSE(eng::Log::Contains(eng::LogLevel::Error, "battle HUD")) << "a path is missing";
  ASSERT_TRUE(hud()->highSlider);
  EXPECT_EQ(hud()->highSlider->minValue(), 280);
  EXPECT_EQ(hud()->highSlider->maxValue(), 600);
  EXPECT_TRUE(hud()->isFighting);
  EXPECT_TRUE(hud()->skinRect);
  EXPECT_TRUE(hud()->damageHandle && hud()->energyCountText && hud()->reFightCountText);
  EXPECT_TRUE(NetCenter::client().dispatcher.HasHandler("SCGetFightInfoBack"));
  // The stick: its area gets the manager, the stick itself is recorded.
  ASSERT_TRUE(hud()->virtualControlBorder);
  // The manager is looked up on the border's own object, whereas the stick component sits on the
  // child below it.
  EXPECT_NE(hud()->virtualControlBorder->object().Get<VirtualControlMgr>(), nullptr);
  EXPECT_EQ(hud()->virtualControl.get(),
            Node("VirtualControlBorder/VirtualControl")->Get<VirtualControl>());
  EXPECT_TRUE(hud()->addSpeedBtn);
  EXPECT_EQ(hud()->freeCamera.get(), scene().Find("AutoCamRig/Pivot/Camera")->Get<eng::Camera>());
}

// Closing undoes what opening set up: the music goes back from the fight track to the main one and
// the message handler is removed. The instance has to read as null before any frame has run, and
// still be null after two more.
TEST_F(ControlPanelTest, ClosedHudReadsAbsentAndDropsItsHandler) {
  OpenHud();
  EXPECT_EQ(PlayedOn("Root"), (std::vector<std::string>{"Music/Bgm_Fight"}));
  hud()->Close();
  EXPECT_EQ(PlayedOn("Root"), (std::vector<std::string>{"Music/Bgm_Fight", "Music/Bgm_Main"}));
  EXPECT_EQ(ControlPanel::instance.get(), nullptr) << "absent at once";
  EXPECT_FALSE(NetCenter::client().dispatcher.HasHandler("SCGetFightInfoBack"));
  host().RunFrames(2);
  EXPECT_EQ(ControlPanel::instance.get(), nullptr);
  EXPECT_FALSE(panels().IsOpen(ControlPanel::kTypeName));
}

// Both limits belong to the warning side: 280 warns while 280.01 does not, and 600 warns while
// 599.5 does not. The last rows go back to a limit and then repeat 400, so the markers must switch
// in both directions and survive an update that changes nothing.
TEST_F(ControlPanelTest, AltitudeMarkersAtAndInsideTheBandLimits) {
  OpenHud();
  const struct {
    float height;
    bool warn;
    const char* text;
  } cases[] = {
      {280.0f, true, "280.00"}, {280.01f, false, "280.01"}, {400.0f, false, "400.00"},
      {600.0f, true, "600.00"}, {599.5f, false, "599.50"},  {150.0f, true, "150.00"},
      {280.0f, true, "280.00"}, {400.0f, false, "400.00"},  {400.0f, false, "400.00"},
  };
  for (const auto& c : cases) {
    hud()->UpdatePanelInfo({0, c.height, 0}, 0, 0, 0, 0);
    EXPECT_EQ(Shown(kHighWarn), c.warn) << c.height;
    EXPECT_EQ(Shown(kHigh), !c.warn) << c.height;
    EXPECT_EQ(Text(std::string(c.warn ? kHighWarn : kHigh) + "/HighText"), c.text);
    // The slider is clamped to its range but the text is not: at 150 the handle stands at 280
    // while the text reads "150.00".
    EXPECT_FLOAT_EQ(hud()->highSlider->value(), std::min(std::max(c.height, 280.0f), 600.0f));
  }
}

// The altitude text is formatted once per altitude, but every update leaves
// the text a fresh one would: after another write to it, and on a new text
// child that took the old one's place.
TEST_F(ControlPanelTest, AltitudeTextIsTheFreshOneAfterOtherChanges) {
  OpenHud();
  const std::string path = std::string(kHigh) + "/HighText";
  hud()->UpdatePanelInfo({0, 400, 0}, 0, 0, 0, 0);
  Node(path)->Get<eng::UiText>()->SetText("written elsewhere");
  // The altitude is the same as before, so an update that skipped the write just because the
  // number had not changed would leave the foreign text standing.
  hud()->UpdatePanelInfo({0, 400, 0}, 0, 0, 0, 0);
  EXPECT_EQ(Text(path), "400.00");

  eng::SceneObject* old = Node(path);
  eng::SceneObject* parent = old->parent();
  eng::Destroy(old);
  // Finishing the destruction here makes sure the old child is gone before another of the same
  // name is created under the same parent.
  eng::Scene::Current().CompleteDestroys();
  eng::SceneObject* made = eng::Scene::Current().Create("HighText", parent);
  made->Add<eng::UiRect>();
  made->Add<eng::UiText>();
  hud()->UpdatePanelInfo({0, 400, 0}, 0, 0, 0, 0);
  EXPECT_EQ(made->Get<eng::UiText>()->text(), "400.00");
  // The object lives on but no longer answers to the path. The update must leave it at "400.00"
  // and log the text it could not place; the log is cleared first so that the match can only come
  // from this update.
  made->SetName("Renamed");
  eng::Log::Clear();
  hud()->UpdatePanelInfo({0, 401, 0}, 0, 0, 0, 0);
  EXPECT_EQ(made->Get<eng::UiText>()->text(), "400.00") << "no longer the altitude text";
  EXPECT_TRUE(eng::Log::Contains("battle HUD: no text for \"401.00\""));
}

// The position text takes x and z and leaves out the height: 120.3 and -45.2 become 120 and -45.
// The last three arguments go unchanged to the cool-down fills of buttons 1, 2 and 3.
TEST_F(ControlPanelTest, PositionTextAndCoolDownFills) {
  OpenHud();
  hud()->UpdatePanelInfo({120.3f, 400, -45.2f}, 90, 1, 0.5, 0.25);
  EXPECT_EQ(Text("POSText"), "(120,-45)");
  EXPECT_FLOAT_EQ(Fill("FlyState/RocketBtn1/CDImg"), 1);
  EXPECT_FLOAT_EQ(Fill("FlyState/RocketBtn2/CDImg"), 0.5);
  EXPECT_FLOAT_EQ(Fill("FlyState/RocketBtn3/CDImg"), 0.25);
}

// The position and boost texts are formatted only for another whole number,
// and their texts and fills are kept on the children found: every update
// still leaves what a fresh format into a fresh look-up would, when the
// number changes by one, after another write to the text, and on a text or
// fill image that replaced the old one on the same child.
TEST_F(ControlPanelTest, ReadoutsShowTheNumberOfEveryUpdateWhateverTheyKept) {
  OpenHud();
  const std::string energy = "StateProgress/Energy/EnergyCountText";
  // The pointer argument only selects the component type and is passed as null. The scene object
  // itself stays, so a check that the child is still the same would not notice that its component
  // was replaced.
  auto replace = [&](const std::string& path, auto* old) {
    using Widget = std::remove_pointer_t<decltype(old)>;
    eng::SceneObject* node = Node(path);
    eng::Destroy(node->Get<Widget>());
    eng::Scene::Current().CompleteDestroys();
    node->Add<Widget>();
  };
  // The steps build on each other, each starting from what the one before left in the HUD. Halves
  // round away from zero: a share of 0.625 is 62.5 and shows 63%, and -45.5 shows -46. In the
  // second step -44.6 still rounds to -45, so the text has to stay as it was.
  const struct {
    const char* what;
    std::function<void()> change;
    eng::Vector3 at;
    float energyShare, cd;
    const char* pos;
    const char* energyText;
  } steps[] = {
      {"first", [] {}, {120.3f, 400, -45.2f}, 0.625f, 1, "(120,-45)", "能量 - 63%"},
      {"within the same whole numbers",
       [] {},
       {120.4f, 400, -44.6f},
       0.629f,
       1,
       "(120,-45)",
       "能量 - 63%"},
      {"up by one", [] {}, {121.2f, 400, -43.8f}, 0.64f, 1, "(121,-44)", "能量 - 64%"},
      {"written elsewhere",
       [&] {
         Node("POSText")->Get<eng::UiText>()->SetText("elsewhere");
         Node(energy)->Get<eng::UiText>()->SetText("elsewhere");
       },
       {121.2f, 400, -43.8f},
       0.64f,
       1,
       "(121,-44)",
       "能量 - 64%"},
      {"down by one", [] {}, {119.7f, 400, -45.2f}, 0.63f, 1, "(120,-45)", "能量 - 63%"},
      {"the text and the fill replaced",
       [&] {
         replace("POSText", static_cast<eng::UiText*>(nullptr));
         replace("FlyState/RocketBtn1/CDImg", static_cast<eng::UiImage*>(nullptr));
       },
       {119.5f, 400, -45.5f},
       0.625f,
       0.5f,
       "(120,-46)",
       "能量 - 63%"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    hud()->UpdatePanelInfo(step.at, 0, step.cd, 0, 0);
    hud()->UpdateAddSpeed(step.energyShare);
    EXPECT_EQ(Text("POSText"), step.pos);
    EXPECT_EQ(Text(energy), step.energyText);
    EXPECT_FLOAT_EQ(Fill("FlyState/RocketBtn1/CDImg"), step.cd);
  }
}

// The HUD keeps what it found by path, but gives only what a search would:
// a child destroyed and made again, renamed, or moved elsewhere is searched
// for again, and a missing one is logged each time it is asked for.
TEST_F(ControlPanelTest, ChildrenKeptByPathAreWhatASearchFinds) {
  OpenHud();
  eng::SceneObject* root = hud()->skinRoot.get();
  ASSERT_NE(root, nullptr);
  eng::SceneObject* pos = hud()->Child("POSText");
  ASSERT_EQ(pos, root->Find("POSText"));
  EXPECT_EQ(hud()->Child("POSText"), pos);
  EXPECT_EQ(hud()->Child("FlyState/RocketBtn1"), root->Find("FlyState/RocketBtn1"));

  // Renamed away, and another one of that name made: the new one.
  pos->SetName("OldPOSText");
  // The old object is still alive under its new name, so a kept pointer would be valid yet wrong;
  // comparing with the newly made child tells the two apart.
  eng::SceneObject* made = eng::Scene::Current().Create("POSText", root);
  made->Add<eng::UiRect>();
  made->Add<eng::UiText>();
  EXPECT_EQ(hud()->Child("POSText"), made);
  hud()->UpdatePanelInfo({120.3f, 400, -45.2f}, 90, 1, 0.5, 0.25);
  EXPECT_EQ(made->Get<eng::UiText>()->text(), "(120,-45)");

  // Moved below another parent: no longer at the path.
  eng::SceneObject* button = hud()->Child("FlyState/RocketBtn1");
  // The button keeps its name but changes its parent, so the old path must stop giving it and the
  // shorter path from the root must find it.
  button->SetParent(root, true);
  EXPECT_EQ(hud()->Child("FlyState/RocketBtn1"), root->Find("FlyState/RocketBtn1"));
  EXPECT_EQ(hud()->Child("RocketBtn1"), button);

  // Destroyed: missing, logged at every ask.
  eng::Destroy(made);
  eng::Scene::Current().CompleteDestroys();
  // Giving the first object its name back makes it the match again, although the HUD had already
  // moved on to another object for this path.
  pos->SetName("POSText");
  EXPECT_EQ(hud()->Child("POSText"), pos);
  eng::Destroy(pos);
  eng::Scene::Current().CompleteDestroys();
  for (int i = 0; i < 2; ++i) {
    // Clearing inside the loop makes the second pass prove that a repeated miss is logged anew.
    eng::Log::Clear();
    EXPECT_EQ(hud()->Child("POSText"), nullptr);
    EXPECT_TRUE(eng::Log::Contains("the template has no \"POSText\""));
  }
}

// While the board is active the slider, the markers and the altitude text keep the state of the
// last update before it. A height of 600 would otherwise move the handle to its end and bring up
// the warning marker.
TEST_F(ControlPanelTest, ScoreBoardShownLeavesTheAltitudeButNotTheRest) {
  OpenHud();
  hud()->UpdatePanelInfo({0, 400, 0}, 0, 0, 0, 0);
  Node("FightInfo")->SetOwnActive(true);
  hud()->UpdatePanelInfo({7, 600, 8}, 0, 0.75, 0.5, 0.25);
  EXPECT_FLOAT_EQ(hud()->highSlider->value(), 400);
  EXPECT_TRUE(Shown(kHigh));
  EXPECT_FALSE(Shown(kHighWarn));
  EXPECT_EQ(Text(std::string(kHigh) + "/HighText"), "400.00");
  EXPECT_EQ(Text("POSText"), "(7,8)");
  EXPECT_FLOAT_EQ(Fill("FlyState/RocketBtn1/CDImg"), 0.75);
}

// Once the end message has cleared isFighting, a panel update writes nothing, so position, slider
// and fill keep the values from before the end. They are still readable although the flight
// controls are hidden.
TEST_F(ControlPanelTest, AfterTheFightEndNothingChanges) {
  OpenHud();
  hud()->UpdatePanelInfo({1, 400, 2}, 0, 0.5, 0.5, 0.5);
  NetMsg end = proto::Build(proto::SCFightEnd{});
  hud()->SCFightEnd(end);
  EXPECT_FALSE(hud()->isFighting);
  EXPECT_FALSE(Shown("FlyState"));
  EXPECT_FALSE(Shown(kHigh));
  hud()->UpdatePanelInfo({50, 500, 60}, 0, 1, 1, 1);
  EXPECT_EQ(Text("POSText"), "(1,2)");
  EXPECT_FLOAT_EQ(hud()->highSlider->value(), 400);
  EXPECT_FLOAT_EQ(Fill("FlyState/RocketBtn1/CDImg"), 0.5);
}

// The level follows the share of the maximum, and both limits belong to the better level: 80% is
// level 1 and 79% level 2, 40% is level 2 and 39% level 3. Bar back, bar fill and text colour
// change together with it. The fill keeps the exact share while the text is rounded, so 1 of 3
// fills a third and reads 33%.
TEST_F(ControlPanelTest, HpLevelsFillAndText) {
  OpenHud();
  const ControlPanel& panel = *hud();
  const struct {
    int hp, maxHp;
    const char* level;
    eng::Color colour;
    float fill;
    const char* text;
  } cases[] = {
      {100, 100, "1", panel.hpHighColor, 1.0f, "生命 - 100%"},
      {80, 100, "1", panel.hpHighColor, 0.8f, "生命 - 80%"},
      {79, 100, "2", panel.hpMidColor, 0.79f, "生命 - 79%"},
      {75, 100, "2", panel.hpMidColor, 0.75f, "生命 - 75%"},
      {40, 100, "2", panel.hpMidColor, 0.4f, "生命 - 40%"},
      {39, 100, "3", panel.hpLowColor, 0.39f, "生命 - 39%"},
      {1, 3, "3", panel.hpLowColor, 1.0f / 3, "生命 - 33%"},
      {0, 100, "3", panel.hpLowColor, 0.0f, "生命 - 0%"},
      // No maximum: an empty bar instead of a division by zero.
      {50, 0, "3", panel.hpLowColor, 0.0f, "生命 - 0%"},
      {0, 0, "3", panel.hpLowColor, 0.0f, "生命 - 0%"},
  };
  for (const auto& c : cases) {
    hud()->UpdateHp(c.hp, c.maxHp);
    EXPECT_EQ(Image("StateProgress/Damge")->sprite(), std::string("UIImg/DamgeBack_") + c.level)
        << c.hp << "/" << c.maxHp;
    eng::UiImage* handle = Image("StateProgress/Damge/DamgeHandle");
    EXPECT_EQ(handle->sprite(), std::string("UIImg/DamgeHandle_") + c.level);
    EXPECT_EQ(handle->type(), eng::ImageType::FilledHorizontal);
    EXPECT_FLOAT_EQ(handle->fillFraction(), c.fill);
    EXPECT_EQ(Text("StateProgress/Damge/DamgeCountText"), c.text);
    const eng::Color shown =
        Node("StateProgress/Damge/DamgeCountText")->Get<eng::UiText>()->color();
    EXPECT_EQ(shown.r, c.colour.r);
    EXPECT_EQ(shown.g, c.colour.g);
  }
}

// The energy bar takes the share as it is, and only the text is rounded to a whole percent. The
// third ammunition count carries a label in front of its number, unlike the first two.
TEST_F(ControlPanelTest, EnergyCountsAndScore) {
  OpenHud();
  hud()->UpdateAddSpeed(0.625f);
  EXPECT_FLOAT_EQ(Fill("StateProgress/Energy/EnergyHandle"), 0.625f);
  EXPECT_EQ(Text("StateProgress/Energy/EnergyCountText"), "能量 - 63%");
  hud()->UpdateAddSpeed(0);
  EXPECT_EQ(Text("StateProgress/Energy/EnergyCountText"), "能量 - 0%");
  hud()->UpdateAMMCount(100, 100, 20);
  EXPECT_EQ(Text("FlyState/RocketBtn1/CountText"), "100");
  EXPECT_EQ(Text("FlyState/RocketBtn2/CountText"), "100");
  EXPECT_EQ(Text("FlyState/RocketBtn3/CountText"), "热诱弹:20");
  hud()->UpdateScore(1250);
  EXPECT_EQ(Text("ScoreText"), "SCORE  1250");
}

TEST_F(ControlPanelTest, FightClockCountsDownEachSecond) {
  OpenHud(600);
  const std::string before = Text("TimeText");
  // Opening has already used one frame, so 62 more make 63, one short of a full second. The next
  // frame completes it and takes 600 to 599; another 59 seconds lead to 540, shown as 09:00.
  host().RunFrames(62);  // 63 frames of 1/64 s since opening
  EXPECT_EQ(Text("TimeText"), before) << "nothing before the first second";
  host().RunFrames(1);
  EXPECT_EQ(Text("TimeText"), "TIME  09:59");
  EXPECT_EQ(hud()->fightTimeLeft, 599);
  host().RunFrames(64 * 59);
  EXPECT_EQ(Text("TimeText"), "TIME  09:00");
}

// The clock subtracts before it checks for the end, so a length of 0 ends at -1 and -3 ends at -4.
// The text stops at 00:00 instead of showing a negative time.
TEST_F(ControlPanelTest, FightClockOfNoLengthShowsOneTickThenStops) {
  for (const int length : {0, -3}) {
    OpenHud(length);
    host().RunFrames(64);
    EXPECT_EQ(hud()->fightTimeLeft, length - 1);
    EXPECT_EQ(Text("TimeText"), "TIME  00:00");
    host().RunFrames(64 * 3);
    EXPECT_EQ(hud()->fightTimeLeft, length - 1) << "the clock stopped";
  }
}

TEST_F(ControlPanelTest, NoLockWarningWithoutARadar) {
  OpenHud();
  // The image is switched on by hand so that the check proves the HUD hides it, not merely that it
  // began hidden.
  Node("LockedImg")->SetOwnActive(true);
  host().RunFrames(32);
  EXPECT_FALSE(Shown("LockedImg"));
}

// No frame runs between the calls and the checks, so the news and the kill count are still waiting
// in their queues.
TEST_F(ControlPanelTest, BattleManagerCallsQueueTheirItems) {
  OpenHud();
  hud()->AddFightNews({5, "有新的物资被投放!"});
  hud()->AddKillCount(3);
  hud()->AddAttackMsg(7, 25);
  hud()->AddAttackMsg(7, 30);
  ASSERT_EQ(hud()->fightNewsQueue.size(), 1u);
  EXPECT_EQ(hud()->fightNewsQueue.front().newsType, 5);
  EXPECT_EQ(hud()->killCountQueue.front(), 3);
  // The first hit on a player shows at once; the next waits its turn.
  ASSERT_EQ(hud()->attackMsgQueues[7].size(), 1u);
  EXPECT_EQ(hud()->attackMsgQueues[7].front().damage, 30);
}

}  // namespace
}  // namespace aero::test
