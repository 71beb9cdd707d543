// The lobby's paint page: which of the seven paints are unlocked, unlock
// requests, a preview on the page's demo aircraft and saving the previewed
// paint as the player's own.
#include <array>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_button.h"
#include "front/main_panel.h"
#include "front/scan_skin_btn_item.h"
#include "front/skin_btn_item.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "shell/ad_controller.h"
#include "shell/root.h"

namespace aero {
namespace {

// Button captions per paint number: unlocked, locked. White is always
// unlocked.
constexpr std::array<std::array<const char*, 2>, MainPanel::kPaintCount> kSkinCaptions = {{
    {"白色涂料\n(已解锁)", "白色涂料\n(已解锁)"},
    {"黑色涂料\n(已解锁)", "黑色涂料\n(未解锁)"},
    {"蓝色涂料\n(已解锁)", "蓝色涂料\n(未解锁)"},
    {"绿色涂料\n(已解锁)", "绿色涂料\n(未解锁)"},
    {"红色涂料\n(已解锁)", "红色涂料\n(未解锁)"},
    {"灰色涂料\n(已解锁)", "灰色涂料\n(未解锁)"},
    {"黄色涂料\n(已解锁)", "黄色涂料\n(未解锁)"},
}};

void ShowScienceDemo(bool pageDemo) {
  Root* root = Root::instance.get();
  if (!root) return;
  if (eng::SceneObject* demo = root->ScienceDemo.get()) demo->SetOwnActive(pageDemo);
  if (eng::SceneObject* demo = root->MainPanelDemo.get()) demo->SetOwnActive(!pageDemo);
}

}  // namespace

const char* MainPanel::SkinCaption(int skinNum, bool unlocked) {
  if (skinNum < 0 || skinNum >= kPaintCount) return "";
  return kSkinCaptions[static_cast<size_t>(skinNum)][unlocked ? 0 : 1];
}

bool MainPanel::ApplyPaint(eng::SceneObject* demo, int skinNum) {
  // Only the seven paints have a material; any other number leaves the
  // aircraft as it is.
  if (skinNum < 0 || skinNum >= kPaintCount) {
    eng::Log::Info("lobby: paint number " + std::to_string(skinNum) + " is not a paint");
    return false;
  }
  eng::SceneObject* model = demo ? demo->Find(kDemoModelPath) : nullptr;
  auto* renderer = model ? model->Get<eng::MeshRenderer>() : nullptr;
  if (!renderer) return false;
  // Each aircraft gets its own copy of the material.
  std::optional<eng::Material> material =
      eng::Material::Load(kSkinPrefix + std::to_string(skinNum));
  if (!material) return false;  // logged by the loader
  renderer->SetMaterial(*material);
  return true;
}

void MainPanel::AddSkinBtnEvent() {
  eng::Ref<MainPanel> self(this);
  for (int i = 0; i < kPaintCount; ++i) {
    if (auto* button = ChildWidget<eng::UiButton>("SkinInfo/SkinBtn" + std::to_string(i))) {
      const SkinBtnItem item(i);
      button->AddClickListener([item] { item.OnSkinBtn(); });
    }
    if (auto* button = ChildWidget<eng::UiButton>("SkinInfo/ScanSkinBtn" + std::to_string(i))) {
      const ScanSkinBtnItem item(i, self);
      button->AddClickListener([item] { item.OnScanSkinBtn(); });
    }
  }
}

void MainPanel::OnColorInfoBtn() {
  const eng::SceneObject* page = skinInfo.get();
  if (!page || page->ownActive()) return;
  OpenSidePage(skinInfo);
  ShowScienceDemo(true);
  NetCenter::client().Send(proto::Build(proto::CSGetSkinInfo{}));
  if (ADController* ads = ADController::Instance.get()) ads->ShowBannerAD();
}

void MainPanel::OnSkinBackBtn() {
  CloseSidePage(skinInfo);
  ShowScienceDemo(false);
  if (ADController* ads = ADController::Instance.get()) ads->HideBannerAD();
}

void MainPanel::OnSkinSaveBtn() {
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>("SkinInfo/SaveBtn")), false);
  NetCenter::client().Send(proto::Build(proto::CSSaveSkinNum{selectSkinNum}));
  AwaitReply("saveSkin", {"SCSaveSkinNumBack"}, &MainPanel::SaveSkinUnanswered);
}

void MainPanel::SaveSkinUnanswered() {
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>("SkinInfo/SaveBtn")), true);
}

void MainPanel::SCGetSkinInfoBack(NetMsg& msg) {
  const proto::SCGetSkinInfoBack info = proto::Read<proto::SCGetSkinInfoBack>(msg);
  // Flags past the seventh are read and ignored; the first one is white's,
  // which is always unlocked.
  for (size_t i = 0; i < info.unlocked.size() && i < kSkinCaptions.size(); ++i) {
    const bool unlocked = i == 0 || info.unlocked[i] != 0;
    SetText("SkinInfo/SkinBtn" + std::to_string(i) + "/Text",
            SkinCaption(static_cast<int>(i), unlocked));
  }
}

void MainPanel::SCSaveSkinNumBack(NetMsg& msg) {
  const proto::SCSaveSkinNumBack back = proto::Read<proto::SCSaveSkinNumBack>(msg);
  if (back.result == 0) {
    PlayerData::Instance().SetSkinNum(back.skinNum);
    if (Root* root = Root::instance.get()) {
      ApplyPaint(root->ScienceDemo.get(), back.skinNum);
      ApplyPaint(root->MainPanelDemo.get(), back.skinNum);
    }
    ShowPanelInfo();
  }
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>("SkinInfo/SaveBtn")), true);
}

}  // namespace aero
