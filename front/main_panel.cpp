#include "front/main_panel.h"

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "net/player_data.h"
#include "shell/root.h"

namespace aero {

void MainPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  instance = this;
}

void MainPanel::OnShowing() {
  PanelBase::OnShowing();
  skinRoot = skin;
  // Room master is a role of one fight only.
  PlayerData::Instance().SetRoomMaster(0);
  if (Root* root = Root::instance.get()) {
    if (eng::SceneObject* camera = root->MainCamera.get()) camera->SetActive(true);
    if (eng::SceneObject* environment = root->Environment.get()) environment->SetActive(false);
    if (eng::SceneObject* demo = root->MainPanelDemo.get()) demo->SetActive(true);
  }
  ShowPanelInfo();
}

void MainPanel::OnClosing() {
  PanelBase::OnClosing();
}

void MainPanel::OnClosed() {
  PanelBase::OnClosed();
  if (instance.get() == this) instance = nullptr;
}

void MainPanel::ShowPanelInfo() {
  eng::SceneObject* root = skinRoot.get();
  if (!root) return;
  eng::SceneObject* name = root->Find("PlayerInfo/PlayerNameText");
  eng::UiText* text = name ? name->Get<eng::UiText>() : nullptr;
  if (!text) {
    eng::Log::Error("lobby: template has no text \"PlayerInfo/PlayerNameText\"");
    return;
  }
  text->SetText("飞行员 : " + PlayerData::Instance().GetPlayerName());
}

}  // namespace aero
