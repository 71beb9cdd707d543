#pragma once
// Changes a UI graphic's colour (red, green, blue, alpha as floats) linearly
// over a duration: images, texts and custom mesh graphics alike.
#include <memory>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/ui_graphic.h"
#include "shell/actions/property_action.h"

namespace aero {

class ColorAction final : public PropertyAction<eng::Color> {
 public:
  explicit ColorAction(eng::Ref<eng::UiGraphic> target) : target(target) {}

  // To `endColor` in `duration` seconds.
  static std::unique_ptr<ColorAction> CreateTo(eng::Ref<eng::UiGraphic> target, eng::Color endColor,
                                               float duration);

 protected:
  bool HasTarget() const override { return static_cast<bool>(target); }
  eng::Color Read() const override { return target->color(); }
  void Write(const eng::Color& value) override { target->SetColor(value); }

 private:
  eng::Ref<eng::UiGraphic> target;
};

}  // namespace aero
