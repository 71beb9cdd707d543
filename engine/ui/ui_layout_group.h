#pragma once
// A layout group: stacks the rows of a list (its children that are active,
// have a rect and are not being destroyed, in sibling order) along one axis,
// spacing pixels apart, from its top edge downwards (vertical) or from its
// left edge rightwards (horizontal), padding pixels inside the edge. Across
// the axis each row keeps its own place, the one the row template gives it.
// With fitContent (the default) the group's rect grows or shrinks along the
// axis to hold the rows and the padding, its top (left) edge staying put, so
// a scroll area knows how far its content reaches.
//
// It lays out at the end of every frame (late per-frame call), so rows copied
// from a template or removed during a frame are in place before the frame is
// drawn; LayOut does it at once. A group that became active during a frame
// has no late call before its start in the next one: the UI's layout hook
// (installed with the UI's events, after the late calls) lays those out, so a
// page opened and filled in one frame is drawn with its rows in place.
#include <cstdint>

#include "engine/core/behaviour.h"

namespace eng {

enum class LayoutAxis { Vertical, Horizontal };

class UiLayoutGroup : public CopyableComponent<UiLayoutGroup, Behaviour> {
 public:
  const char* TypeName() const override { return "LayoutGroup"; }

  LayoutAxis axis() const { return axis_; }
  void SetAxis(LayoutAxis axis) { axis_ = axis; }
  float spacing() const { return spacing_; }
  void SetSpacing(float pixels) { spacing_ = pixels; }
  float padding() const { return padding_; }
  void SetPadding(float pixels) { padding_ = pixels; }
  bool fitContent() const { return fitContent_; }
  void SetFitContent(bool on) { fitContent_ = on; }

  // Lays the rows out now.
  void LayOut();
  // Lays out again only when something it reads changed since the last time
  // (its rows, their rects, its own rect or settings), so idle rows cost
  // nothing.
  void LayOutIfChanged();
  void OnLateFrame() override { LayOutIfChanged(); }
  void OnActivated() override;

  // Lays out the groups of `scene` that became active but have not started.
  static void LayOutUnstarted(const Scene& scene);

 private:
  LayoutAxis axis_ = LayoutAxis::Vertical;
  float spacing_ = 0;
  float padding_ = 0;
  bool fitContent_ = true;
  // What the last layout read; a copy of the group lays out afresh.
  struct Memo {
    Memo() = default;
    Memo(const Memo&) {}
    Memo& operator=(const Memo&) { return *this; }
    bool valid = false;
    std::uint64_t stamp = 0;
    unsigned rectVersion = 0;
    LayoutAxis axis = LayoutAxis::Vertical;
    float spacing = 0, padding = 0;
    bool fitContent = true;
  };
  Memo memo_;
};

}  // namespace eng
