/*
 * Runs start-up, the per-frame work and shutdown of the application. OnStart publishes the
 * instance before anything else, because ReadPlayerPrefs works through it. The two reads run as
 * routines and finish later, so the start screen may open before ChannelText and addresseList are
 * filled. A failed read is logged and leaves its field as it was.
 */
#include "shell/root.h"

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/file_loader.h"
#include "engine/platform/http.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "net/net_center.h"
#include "shell/ad_controller.h"
#include "shell/panel_mgr.h"
#include "shell/panel_names.h"
#include "shell/start_up_texts.h"
#include "shell/tip_panel.h"

namespace aero {

Root::Root() {
  // These names must match the strings that StartReadChannel and StartLoadAddressList pass to
  // StartRoutine.
  RegisterRoutine("ReadChannel", [this] { return ReadChannel(); });
  RegisterRoutine("LoadAddressList", [this] { return LoadAddressList(); });
}

void Root::OnStart() {
  instance = this;
  eng::App::SetRunInBackground(true);
  eng::App::SetMultiTouch(true);
  eng::App::SetScreenSleepNever();
  StartReadChannel();
  StartLoadAddressList();
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    panels->OpenPanel(panel_names::kLoginPanel, "", {});
  } else {
    eng::Log::Error("no panel manager: the start screen cannot open");
  }
  ReadPlayerPrefs();
}

void Root::OnFrame() {
  NetCenter::client().Poll();
  EscCheck();
}

void Root::OnQuit() {
  NetCenter::client().Shutdown();
  if (ADController* ads = ADController::Instance.get()) ads->DestroyBannerAD();
}

void Root::EscCheck() {
  if (!eng::Input::KeyPressed(eng::Key::Escape)) return;
  PanelMgr* panels = PanelMgr::instance.get();
  if (!panels) return;
  const bool inFight = panels->IsOpen(panel_names::kControlPanel);
  // Pressing Escape again while the box is open changes nothing, as PanelMgr drops a request for a
  // type that is already open.
  panels->OpenPanel<TipPanel>(
      "", {std::string(inFight ? kQuitInFightText : kQuitText), kQuitBoxType, std::monostate{}});
}

void Root::ReadPlayerPrefs() {
  Root* root = instance.get();
  if (!root) return;
  // A first start stores four defaults: one save for them all.
  eng::Prefs::Batch batch;
  if (eng::Prefs::Has(kVolumeKey)) {
    const float volume = eng::Prefs::ReadFloat(kVolumeKey);
    if (eng::AudioMixer* mixer = root->audiomixer.get())
      mixer->SetFloat(eng::AudioMixer::kOutputLevel, volume);
  } else {
    // Stores 0 decibels, which is unity gain, and leaves the mixer at its current level.
    eng::Prefs::WriteFloat(kVolumeKey, 0.0f);
  }
  // An absent key is stored as 0 and reads back as 0 below.
  auto readInt = [](const char* key) {
    if (!eng::Prefs::Has(key)) {
      eng::Prefs::WriteInt(key, 0);
      return 0;
    }
    return eng::Prefs::ReadInt(key);
  };
  root->isLockCamera = readInt(kLockCameraKey) != 0;
  root->IsTurnY = readInt(kTurnYKey) != 0;
  // Tested the other way round from the two above: 0, which is also the stored default, gives
  // true, and 1 gives false.
  root->IsFixRemote = readInt(kFixRemoteKey) == 0;
}

void Root::StartReadChannel() {
  StartRoutine("ReadChannel");
}

eng::Routine Root::ReadChannel() {
  const std::string folder = eng::Paths::AssetFolder();
  // On Android the asset folder is already a location; elsewhere it is a path.
  const std::string location =
      (eng::App::IsAndroid() ? folder : "file://" + folder) + "/Channel.txt";
  std::unique_ptr<eng::FileRequest> request = eng::FileLoader::Load(location);
  co_await *request;
  if (request->HasError()) {
    eng::Log::Error("广告标识文本识别出错");
    co_return;
  }
  // Text that does not parse gives 0, the same as the initial value.
  ChannelText = ParseChannelInt(request->Text()).value_or(0);
}

void Root::StartLoadAddressList() {
  StartRoutine("LoadAddressList");
}

eng::Routine Root::LoadAddressList() {
  // addressListUrl is read only after this wait, so a value set later in the starting frame still
  // counts.
  co_await eng::NextFrame{};
  // The list is a few lines: a larger or endless body is a broken server.
  std::unique_ptr<eng::HttpRequest> request =
      eng::Http::Get(addressListUrl, {kAddressListMaxBytes, std::chrono::seconds(30)});
  co_await *request;
  if (request->HasNetworkError() || request->HasStatusError()) {
    eng::Log::Error("address list download failed: " +
                    (request->HasNetworkError() ? request->Error()
                                                : "HTTP " + std::to_string(request->Status())));
    co_return;
  }
  // Appends without clearing, so running the routine twice on the same list would store each
  // address twice.
  for (ServerAddress& address : ParseAddressList(request->Text())) {
    addresseList.push_back(std::move(address));
  }
}

}  // namespace aero
