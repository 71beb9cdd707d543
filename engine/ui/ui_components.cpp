#include "engine/ui/ui_components.h"

#include <stdexcept>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_pointer_listener.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"

namespace eng {
namespace {

Vector2 ReadVector2(const Json& v) {
  if (!v.is_array() || v.size() != 2) throw std::runtime_error("expected [x, y], saw " + v.dump());
  return {v[0].get<float>(), v[1].get<float>()};
}

Color ReadColor(const Json& v) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
    throw std::runtime_error("expected [r, g, b, a], saw " + v.dump());
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
          v.size() == 4 ? v[3].get<float>() : 1.0f};
}

template <class T>
void Enabled(ComponentRegistry::TypeBuilder<T>& type) {
  type.Property("enabled", [](T& c, const Json& v) { c.SetEnabled(v.get<bool>()); });
}

template <class T>
void Graphic(ComponentRegistry::TypeBuilder<T>& type) {
  Enabled(type);
  type.Property("color", [](T& g, const Json& v) { g.SetColor(ReadColor(v)); })
      .Property("catchesPointer", [](T& g, const Json& v) { g.SetCatchesPointer(v.get<bool>()); });
}

template <class T>
void Selectable(ComponentRegistry::TypeBuilder<T>& type) {
  Enabled(type);
  type.Property("interactable", [](T& s, const Json& v) { s.SetInteractable(v.get<bool>()); });
}

}  // namespace

void RegisterUiComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.Register<UiCanvas>("Canvas");

  registry.Register<UiRect>("Rect")
      .Property("size", [](UiRect& r, const Json& v) { r.SetSize(ReadVector2(v)); })
      .Property("pivot", [](UiRect& r, const Json& v) { r.SetPivot(ReadVector2(v)); })
      .Property("anchor", [](UiRect& r, const Json& v) { r.SetAnchor(ReadVector2(v)); });

  auto text = registry.Register<UiText>("Text");
  Graphic(text);
  text.Property("text", [](UiText& t, const Json& v) { t.SetText(v.get<std::string>()); })
      .Property("fontSize", [](UiText& t, const Json& v) { t.SetFontSize(v.get<int>()); })
      .Property("alignment",
                [](UiText& t, const Json& v) {
                  TextAlign align;
                  if (!TextAlignFromName(v.get<std::string>(), align)) {
                    throw std::runtime_error("unknown text alignment " + v.dump());
                  }
                  t.SetAlignment(align);
                })
      .Property("wrap", [](UiText& t, const Json& v) { t.SetWrap(v.get<bool>()); })
      .Property("outlineColor", [](UiText& t, const Json& v) { t.SetOutlineColor(ReadColor(v)); })
      .Property("outlineWidth",
                [](UiText& t, const Json& v) { t.SetOutlineWidth(v.get<float>()); });

  auto image = registry.Register<UiImage>("Image");
  Graphic(image);
  image.Property("sprite", [](UiImage& i, const Json& v) { i.SetSprite(v.get<std::string>()); })
      .Property("imageType",
                [](UiImage& i, const Json& v) {
                  const std::string name = v.get<std::string>();
                  if (name == "simple") {
                    i.SetType(ImageType::Simple);
                  } else if (name == "filled") {
                    i.SetType(ImageType::FilledHorizontal);
                  } else {
                    throw std::runtime_error("unknown image type " + v.dump());
                  }
                })
      .Property("fillAmount", [](UiImage& i, const Json& v) { i.SetFillAmount(v.get<float>()); });

  auto button = registry.Register<UiButton>("Button");
  Selectable(button);

  auto toggle = registry.Register<UiToggle>("Toggle");
  Selectable(toggle);
  toggle.Property("checked", [](UiToggle& t, const Json& v) { t.SetChecked(v.get<bool>()); })
      .Property("checkmark",
                [](UiToggle& t, const Json& v) { t.SetCheckmark(v.get<std::string>()); });

  auto slider = registry.Register<UiSlider>("Slider");
  Selectable(slider);
  slider.Property("minValue", [](UiSlider& s, const Json& v) { s.SetMinValue(v.get<float>()); })
      .Property("maxValue", [](UiSlider& s, const Json& v) { s.SetMaxValue(v.get<float>()); })
      .Property("value", [](UiSlider& s, const Json& v) { s.SetValue(v.get<float>()); })
      .Property("wholeNumbers",
                [](UiSlider& s, const Json& v) { s.SetWholeNumbers(v.get<bool>()); })
      .Property("handle", [](UiSlider& s, const Json& v) { s.SetHandle(v.get<std::string>()); })
      .Property("fill", [](UiSlider& s, const Json& v) { s.SetFill(v.get<std::string>()); });

  auto field = registry.Register<UiInputField>("InputField");
  Selectable(field);
  field.Property("text", [](UiInputField& f, const Json& v) { f.SetText(v.get<std::string>()); })
      .Property("password", [](UiInputField& f, const Json& v) { f.SetPassword(v.get<bool>()); })
      .Property("textObject",
                [](UiInputField& f, const Json& v) { f.SetTextObject(v.get<std::string>()); });

  auto listener = registry.Register<UiPointerListener>("PointerListener");
  Enabled(listener);
}

}  // namespace eng
