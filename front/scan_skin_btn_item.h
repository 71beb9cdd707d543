#pragma once
// The listener of one preview button ("ScanSkinBtn" + number): paints the
// page's demo aircraft and makes that paint the one "Save" sends. Nothing
// goes to the server.
#include <utility>

#include "engine/core/object.h"

namespace aero {

class MainPanel;

class ScanSkinBtnItem {
 public:
  ScanSkinBtnItem(int skinIndex, eng::Ref<MainPanel> owner)
      : skinIndex_(skinIndex), owner_(std::move(owner)) {}
  int skinIndex() const { return skinIndex_; }
  void OnScanSkinBtn() const;

 private:
  int skinIndex_ = 0;
  eng::Ref<MainPanel> owner_;
};

}  // namespace aero
