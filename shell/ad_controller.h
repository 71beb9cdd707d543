#pragma once
// The bridge to the app's Android-side ads: banner, splash and reward video
// calls by method name, and the two callbacks "HandleReward" and "NoAD" that
// the Android side sends to the scene object named kObjectName. Holds the one
// server message that waits for a finished reward video. Off Android no
// activity is found and every call does nothing. Main thread only.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "net/net_msg.h"

namespace aero {

class ADController : public eng::Behaviour {
 public:
  // The Android side addresses its callbacks to the object of this name.
  static constexpr const char* kObjectName = "ADController";

  // A handle on the Android side, known by name.
  struct AndroidHandle {
    std::string name;
  };

  // The current activity, target of every call; absent until the start call
  // finds it.
  std::optional<AndroidHandle> activity;
  // The engine's Android player class, whose static field gives `activity`.
  std::optional<AndroidHandle> bridgeClass;
  // The one bridge, published at its start call.
  static inline eng::Ref<ADController> Instance;
  // The message sent when the next reward video has been watched to the end.
  std::optional<NetMsg> proto;

  static constexpr const char* kTypeName = "ADController";
  const char* TypeName() const override { return kTypeName; }

  ADController();
  void OnStart() override;
  void OnInit() {}

  void ShowBannerAD();
  void HideBannerAD();
  void DestroyBannerAD();
  void UserOptToWatchAd();
  void PreLoadRewardVideoAD();
  void ShowRewardAD();
  void ShowSplashAd();
  void PreLoadSplashAd();
  void EventOver();

  // Callbacks from the Android side (their argument is not used).
  void HandleReward(const std::string& arg);
  void NoAD(const std::string& arg);

 private:
  // Calls the activity's method without arguments; nothing when there is no
  // activity. Errors are ignored.
  void CallActivity(const char* method);
};

}  // namespace aero
