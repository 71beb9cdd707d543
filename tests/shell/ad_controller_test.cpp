/*
 * Drives the ad controller from both sides of the Android bridge, using the fake bridge's record
 * of calls and its queue of callbacks. Outgoing calls are checked through one table, first with
 * the Android flag on and then without an activity. In the reward tests a confirmed tip leaves a
 * message held in the controller's proto, and a queued HandleReward callback releases it to a test
 * server. The quit test runs in a child process and reports through its exit code.
 */
#include "shell/ad_controller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "net/catalogue/service_msgs.h"
#include "shell/tip_panel.h"
#include "shell_net.h"
#include "shell_world.h"

namespace aero::test {
namespace {

using Call = eng::AndroidCall;

// The string is the activity's spelling and need not match the C++ name: UserOptToWatchAd goes out
// as UserOptToWatchAD, and EventOver as ShowADScreen.
const struct {
  const char* activityMethod;
  void (ADController::*call)();
} kCalls[] = {
    {"ShowBannerAD", &ADController::ShowBannerAD},
    {"HideBannerAD", &ADController::HideBannerAD},
    {"DestroyBannerAD", &ADController::DestroyBannerAD},
    {"UserOptToWatchAD", &ADController::UserOptToWatchAd},
    {"PreLoadRewardVideoAD", &ADController::PreLoadRewardVideoAD},
    {"ShowRewardAD", &ADController::ShowRewardAD},
    {"ShowSplashAd", &ADController::ShowSplashAd},
    {"PreLoadSplashAd", &ADController::PreLoadSplashAd},
    {"ShowADScreen", &ADController::EventOver},
};

using ADControllerTest = ShellWorld;

TEST_F(ADControllerTest, OnAndroidEachCallGoesToItsActivityMethod) {
  eng::App::SetIsAndroidForTest(true);
  Build();
  host().RunFrames(1);
  ADController& ads = *ADController::Instance;
  EXPECT_EQ(&ads.object(), scene().Find("ADController"));
  for (const auto& c : kCalls) {
    eng::AndroidBridge::ClearCalls();
    (ads.*c.call)();
    // The record is cleared on each pass, so equality with a one-element list proves a single
    // call, made without an argument.
    EXPECT_EQ(eng::AndroidBridge::Calls(), (std::vector<Call>{{c.activityMethod, std::nullopt}}));
  }
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Info, "调用双倍函数"));
}

TEST_F(ADControllerTest, WithoutTheAndroidSideEveryCallIsANoOp) {
  Build();
  host().RunFrames(1);
  ADController& ads = *ADController::Instance;
  EXPECT_FALSE(ads.activity);
  for (const auto& c : kCalls) (ads.*c.call)();
  EXPECT_TRUE(eng::AndroidBridge::Calls().empty());
}

class RewardTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    ASSERT_TRUE(server_.Listening());
    Build({}, /*paced=*/true);
    ASSERT_TRUE(ConnectTo(server_, host()));
  }
  // Clicking the confirm button of a tip opened this way sends nothing yet; the message waits in
  // the controller until a callback arrives.
  void Confirm(int type, std::vector<int> args) {
    panels().OpenPanel<TipPanel>("", {std::string("确认"), type, std::move(args)});
    host().RunFrames(1);
    Click(OpenPanelSkin("TipPanel")->Find("AffirmBtn"));
  }
  void Callback(const std::string& method) {
    // The callback finds its receiver by scene object name, so the object must stay named
    // ADController. It is only queued here, and the following frame delivers it.
    eng::AndroidBridge::QueueCallback("ADController", method, "any");
    host().RunFrames(1);
  }
  TestServer server_;
};

TEST_F(RewardTest, OnlyTheLastHeldConfirmationIsSentAndOnlyOnce) {
  Confirm(4, {1});
  Confirm(4, {2});
  // CSGetRankInfo as the next name shows that neither confirmation has reached the server. The
  // second replaced the first, so the reward below carries {2} and {1} is never sent.
  EXPECT_EQ(NextSentName(server_), "CSGetRankInfo");

  Callback("HandleReward");
  auto sent = server_.Expect<proto::CSBehaviorAffirm>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->tipType, 4);
  EXPECT_EQ(sent->affirmArgs, std::vector<int>{2});
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Info, "视频播放完成回调"));
  EXPECT_FALSE(ADController::Instance->proto);

  Callback("HandleReward");
  EXPECT_EQ(NextSentName(server_), "CSGetRankInfo") << "a second reward sends nothing";
}

TEST_F(RewardTest, NoAdShowsATipAndKeepsTheHeldMessage) {
  Confirm(5, {});
  Callback("NoAD");
  EXPECT_EQ(tips, std::vector<std::string>{"暂时没有匹配到广告"});
  // NoAD must leave proto filled, since the later HandleReward still has to send this
  // confirmation.
  EXPECT_TRUE(ADController::Instance->proto);
  EXPECT_EQ(NextSentName(server_), "CSGetRankInfo");

  Callback("HandleReward");
  auto sent = server_.Expect<proto::CSBehaviorAffirm>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->tipType, 5);
  EXPECT_TRUE(sent->affirmArgs.empty());
}

// Quitting shuts the process-wide connection down for good, so it runs in a
// process of its own.
using QuitDeathTest = ShellWorld;

TEST_F(QuitDeathTest, QuitClosesTheConnectionAndDestroysTheBanner) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The server and world are built inside the lambda so that they belong to the child process.
  auto quitAndCheck = [this] {
    TestServer server;
    eng::App::SetIsAndroidForTest(true);
    Build({}, /*paced=*/true);
    const bool connected = ConnectTo(server, host());
    // Dropping the calls made during start-up leaves only what Finish causes to compare with the
    // banner list.
    eng::AndroidBridge::ClearCalls();
    host().Finish();
    const bool closed = !NetCenter::client().IsConnected();
    const std::vector<Call> banner = {{"DestroyBannerAD", std::nullopt}};
    const bool destroyed = eng::AndroidBridge::Calls() == banner;
    // The parent sees only the exit status, so the three results are folded into it. _Exit ends
    // the child at once, without running destructors or exit handlers.
    std::_Exit(connected && closed && destroyed ? 0 : 1);
  };
  EXPECT_EXIT(quitAndCheck(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace aero::test
