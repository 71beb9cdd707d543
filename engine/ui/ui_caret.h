#pragma once
// The caret of an input field: a thin bar in the text's colour at the end of
// the text that the field shows, drawn on the field's text object while the
// field takes typing. The field places and shows it (ui_input_field.h); it
// never catches the pointer.
#include "engine/ui/ui_graphic.h"

namespace eng {

class UiCaret : public CopyableComponent<UiCaret, UiGraphic> {
 public:
  const char* TypeName() const override { return "Caret"; }
  UiCaret() { SetCatchesPointer(false); }

  static constexpr float kWidth = 2;

  // The bar's bottom point and height in the rect's local space.
  Vector2 bottom() const { return bottom_; }
  float height() const { return height_; }
  void Place(Vector2 bottom, float height);

 protected:
  void BuildGeometry(UiMesh& mesh) override;

 private:
  Vector2 bottom_;
  float height_ = 0;
};

}  // namespace eng
