#pragma once
// A small stand-in for the game's screens, for script tests: a canvas with a
// "Panel" layer and a login-like panel built from the DemoPanel template.
//   LoginBtn      Status = "欢迎, <account>", or "请输入账号" without one
//   LockedBtn     not interactable (a click would set Status "locked")
//   CloseBtn      closes the panel
//   NoticeBtn     opens NoticePanel 0.5 s later; its AffirmBtn closes it
//   RememberToggle / VolumeSlider   Status = "记住: 开|关" / "音量 <value>"
//   Escape        Status = "返回"
//   OnPayResult (method, for Android callbacks)   Status = the argument
#include <string>

#include "engine/assets/templates.h"
#include "engine/core/behaviour.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"

namespace eng::test {

class DemoPanel : public Behaviour {
 public:
  void OnCreate() override {
    SceneObject& skin = object();
    Button(skin, "LoginBtn", [this] {
      const std::string account = Field("AccInputField");
      Log::Info("login " + account);
      SetStatus(account.empty() ? "请输入账号" : "欢迎, " + account);
    });
    Button(skin, "LockedBtn", [this] { SetStatus("locked"); });
    Button(skin, "CoveredBtn", [this] { SetStatus("covered"); });
    Button(skin, "CloseBtn", [this] { Destroy(&object()); });
    Button(skin, "NoticeBtn", [this] { DelayCall("OpenNotice", 0.5); });
    skin.Find("RememberToggle")->Get<UiToggle>()->AddValueChangedListener([this](bool on) {
      SetStatus(std::string("记住: ") + (on ? "开" : "关"));
    });
    skin.Find("VolumeSlider")->Get<UiSlider>()->AddValueChangedListener([this](float v) {
      SetStatus("音量 " + std::to_string(static_cast<int>(v)));
    });
    RegisterMethod("OpenNotice", [this](const std::string&) {
      SceneObject* notice = Templates::Copy("NoticePanel", object().parent());
      if (!notice) return;
      notice->Find("AffirmBtn")
          ->Get<UiButton>()
          ->AddClickListener([notice = Ref<SceneObject>(notice)] { Destroy(notice.get()); });
    });
    RegisterMethod("OnPayResult", [this](const std::string& arg) { SetStatus(arg); });
  }
  void OnFrame() override {
    if (Input::KeyPressed(eng::Key::Escape)) SetStatus("返回");
  }

 private:
  template <class Fn>
  void Button(SceneObject& skin, const char* path, Fn fn) {
    skin.Find(path)->Get<UiButton>()->AddClickListener(fn);
  }
  std::string Field(const char* path) { return object().Find(path)->Get<UiInputField>()->text(); }
  void SetStatus(const std::string& s) { object().Find("Status")->Get<UiText>()->SetText(s); }
};

// Builds the canvas ("Canvas" with the layer "Panel") and opens DemoPanel on it.
inline SceneObject* BuildDemoScene(Scene& scene) {
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  SceneObject* layer = scene.Create("Panel", canvas);
  SceneObject* panel = Templates::Copy("DemoPanel", layer);
  if (panel) panel->Add<DemoPanel>();
  return panel;
}

}  // namespace eng::test
