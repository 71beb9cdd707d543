#pragma once
// Changes a UI graphic's colour (red, green, blue, alpha as floats) linearly
// over a duration. Any component with `color()` and `SetColor(eng::Color)`
// serves as the graphic (images, texts, custom mesh graphics).
#include <concepts>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "shell/actions/property_action.h"

namespace aero {

template <class G>
concept ColorGraphic = std::derived_from<G, eng::Component> &&
    requires(G& graphic, const G& view, eng::Color colour) {
  { view.color() } -> std::convertible_to<eng::Color>;
  graphic.SetColor(colour);
};

class ColorAction final : public PropertyAction<eng::Color> {
 public:
  template <ColorGraphic G>
  explicit ColorAction(G* graphic)
      : target(graphic),
        read_(
            [](const eng::Component& c) -> eng::Color { return static_cast<const G&>(c).color(); }),
        write_([](eng::Component& c, eng::Color value) { static_cast<G&>(c).SetColor(value); }) {}

  // To `endColor` in `duration` seconds.
  template <ColorGraphic G>
  static std::unique_ptr<ColorAction> CreateTo(G* graphic, eng::Color endColor, float duration) {
    auto action = std::make_unique<ColorAction>(graphic);
    action->Configure(true, endColor, duration);
    return action;
  }

 protected:
  bool HasTarget() const override { return static_cast<bool>(target); }
  eng::Color Read() const override { return read_(*target); }
  void Write(const eng::Color& value) override { write_(*target, value); }

 private:
  eng::Ref<eng::Component> target;
  // Typed accessors of the graphic, fixed at construction.
  eng::Color (*read_)(const eng::Component&);
  void (*write_)(eng::Component&, eng::Color);
};

}  // namespace aero
