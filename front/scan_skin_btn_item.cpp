/*
 * Paints the demo object and records the chosen skin, unless the owning panel is already gone.
 */
#include "front/scan_skin_btn_item.h"

#include "front/main_panel.h"
#include "shell/root.h"

namespace aero {

void ScanSkinBtnItem::OnScanSkinBtn() const {
  MainPanel* owner = owner_.get();
  if (!owner) return;
  if (Root* root = Root::instance.get()) MainPanel::ApplyPaint(root->ScienceDemo.get(), skinIndex_);
  owner->selectSkinNum = skinIndex_;
}

}  // namespace aero
