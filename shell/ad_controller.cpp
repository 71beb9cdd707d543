#include "shell/ad_controller.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "net/net_center.h"
#include "shell/floating_tip.h"

namespace aero {
namespace {

constexpr const char* kPlayerClass = "eng.AndroidPlayer";
constexpr const char* kActivityField = "currentActivity";

}  // namespace

ADController::ADController() {
  RegisterMethod("HandleReward", [this](const std::string& arg) { HandleReward(arg); });
  RegisterMethod("NoAD", [this](const std::string& arg) { NoAD(arg); });
}

void ADController::OnStart() {
  Instance = this;
  // The player class and its activity exist only on Android; elsewhere the
  // lookups find nothing and the bridge stays silent.
  if (!eng::App::IsAndroid()) return;
  bridgeClass = AndroidHandle{kPlayerClass};
  activity = AndroidHandle{kActivityField};
}

void ADController::CallActivity(const char* method) {
  if (!activity) return;
  try {
    eng::AndroidBridge::CallActivity(method);
  } catch (const std::exception&) {
    // The Android side's failures are not the client's to handle.
  }
}

void ADController::ShowBannerAD() {
  CallActivity("ShowBannerAD");
}
void ADController::HideBannerAD() {
  CallActivity("HideBannerAD");
}
void ADController::DestroyBannerAD() {
  CallActivity("DestroyBannerAD");
}
void ADController::UserOptToWatchAd() {
  CallActivity("UserOptToWatchAD");
}
void ADController::PreLoadRewardVideoAD() {
  CallActivity("PreLoadRewardVideoAD");
}
void ADController::ShowRewardAD() {
  eng::Log::Info("调用双倍函数");
  CallActivity("ShowRewardAD");
}
void ADController::ShowSplashAd() {
  CallActivity("ShowSplashAd");
}
void ADController::PreLoadSplashAd() {
  CallActivity("PreLoadSplashAd");
}
void ADController::EventOver() {
  CallActivity("ShowADScreen");
}

void ADController::HandleReward(const std::string& /*arg*/) {
  eng::Log::Info("视频播放完成回调");
  if (!proto) return;
  try {
    NetCenter::client().Send(*proto);
    proto.reset();
  } catch (const std::exception&) {
    // Ignored like every other failure of the bridge.
  }
}

void ADController::NoAD(const std::string& /*arg*/) {
  ShowFloatingTip("暂时没有匹配到广告");
}

}  // namespace aero
