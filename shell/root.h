#pragma once
// The scene root: at its start call it sets the app-wide run-time switches,
// starts the two start-up reads (the channel file and the downloaded address
// list), opens the start screen and applies the saved settings. Every frame it
// pumps the server connection, then answers the Escape key with the quit box.
// At quit it shuts the connection down and destroys the banner ad. It also
// carries values and scene references that many screens read.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "shell/server_address.h"

namespace aero {

class Root : public eng::Behaviour {
 public:
  // Saved-settings keys (preference store) and the mixer parameter.
  static constexpr const char* kVolumeKey = "Volume";          // float, decibels
  static constexpr const char* kLockCameraKey = "LockCamera";  // int, not 0 = locked
  static constexpr const char* kTurnYKey = "TurnY";            // int, not 0 = inverted pitch
  static constexpr const char* kFixRemoteKey = "FixRemote";    // int, 1 = floating stick
  // The Escape key's quit box texts and its type code.
  static constexpr const char* kQuitText = "是否退出游戏?";
  static constexpr const char* kQuitInFightText = "是否退出游戏?\n(战斗中途退出会被禁赛15分钟)";
  static constexpr int kQuitBoxType = -3;
  // The one root; set at its start call, never cleared.
  static inline eng::Ref<Root> instance;

  std::string GameVersionNumber = "1.0.0";
  // Advertising channel number from the channel file.
  int ChannelText = 0;
  bool IsTest = false;
  eng::Ref<eng::SceneObject> MainCamera;       // the lobby camera
  eng::Ref<eng::SceneObject> Environment;      // the battle environment
  eng::Ref<eng::SceneObject> MainPanelDemo;    // the lobby's display aircraft
  eng::Ref<eng::SceneObject> ScienceDemo;      // the science page's display aircraft
  eng::Ref<eng::SceneObject> MusicMrg;         // carries the one-shot sound source
  eng::Ref<eng::SceneObject> SciencePropList;  // parent of a fight's supply props
  eng::Ref<eng::SceneObject> BulletList;       // parent of the bullets
  eng::Ref<eng::AudioMixer> audiomixer;        // "MixerVolume" carries the saved volume
  int MaxHigh = 600;                           // flight-altitude limits, world units
  int MinHigh = 280;
  bool IsTurnY = false;
  bool IsFixRemote = true;
  bool isLockCamera = false;
  // Logic-server addresses from the downloaded list, in file order; filled once.
  std::vector<ServerAddress> addresseList;

  // Where the address list is downloaded from (an address-list location).
  std::string addressListUrl;
  // The most bytes the address list download takes.
  static constexpr size_t kAddressListMaxBytes = 64 * 1024;

  static constexpr const char* kTypeName = "Root";
  const char* TypeName() const override { return kTypeName; }

  Root();
  void OnStart() override;
  void OnFrame() override;
  void OnQuit() override;

  // The Escape key's quit box (every frame, after the connection pump).
  void EscCheck();
  // Applies the four saved settings to `Root::instance`, writing the defaults
  // of absent keys.
  void ReadPlayerPrefs();

  // Reads the channel file into ChannelText.
  eng::Routine ReadChannel();
  void StartReadChannel();
  // Downloads the address list into addresseList.
  eng::Routine LoadAddressList();
  void StartLoadAddressList();
};

}  // namespace aero
