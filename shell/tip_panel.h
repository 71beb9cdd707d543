#pragma once
// The message box: a text with an OK ("AffirmBtn") and a Cancel ("CancelBtn")
// button on the Tips layer. Its type code decides what the buttons do:
//   -3 quit confirmation  OK quits, Cancel closes
//   -2 disconnected       both quit
//   -1 update offer       OK starts the start screen's update, Cancel quits
//    0 information        both close (also every box opened with a text alone)
//   other: a server-requested confirmation: OK sends "CSBehaviorAffirm" (for
//   types 1, 4 and 5 only after a reward video), Cancel closes.
// Opened with [text] or [text, type, list of ints or nothing]. A long text
// (preferred height above kShortTextMaxHeight) shows in the scroll box
// "TextRect", masked by "TextRect/Mask", from its first line. A server
// confirmation closes the box before it sends, so that a send on a dead link
// can show the disconnect box.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/panel_base.h"

namespace aero {

class TipPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "TipPanel";
  const char* TypeName() const override { return kTypeName; }

  // Texts up to this preferred height (layout units) fit the short text.
  static constexpr float kShortTextMaxHeight = 150;
  // The start screen's method that starts the client update.
  static constexpr const char* kUpdateMethod = "AffirmUpdateVersion";

  // The open box; absent once it is closed.
  static inline eng::Ref<TipPanel> instance;

  eng::Ref<eng::SceneObject> skinRoot;
  std::string tipText;
  int tipType = 0;
  std::vector<int> affirmArgs;

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override {}

  void OnAffirmBtn();
  void OnCancelBtn();
};

}  // namespace aero
