/*
 * Maps the property names used in template data to setters on the UI components. For each type,
 * RegisterUiComponents obtains a builder from the shared registry and attaches one small function
 * per property, which reads the Json value through TemplateValue and passes the result to the
 * setter. Properties that several types share are attached by the helper templates, which take the
 * builder by reference and add to the caller's registration. The functions capture nothing, so
 * they depend on no state from the time of registration.
 */
#include "engine/ui/ui_components.h"

#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_value.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_pointer_listener.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll_area.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"

namespace eng {
namespace {

using TV = TemplateValue;

// The strings are what templates write, so renaming one breaks existing data, while the
// enumerators can be renamed freely. Note that "filled" selects the horizontal fill.
constexpr std::pair<std::string_view, ImageType> kImageTypes[] = {
    {"simple", ImageType::Simple}, {"filled", ImageType::FilledHorizontal}};
constexpr std::pair<std::string_view, LayoutAxis> kAxes[] = {
    {"vertical", LayoutAxis::Vertical}, {"horizontal", LayoutAxis::Horizontal}};

// A template rather than a function on a base class, because the builder is typed by the concrete
// component and its setters receive that type. Any T with a SetEnabled(bool) fits.
template <class T>
void Enabled(ComponentRegistry::TypeBuilder<T>& type) {
  type.Property("enabled", [](T& c, const Json& v) { c.SetEnabled(TV::ReadBool(v)); });
}

// Includes Enabled, so a type registered through here needs no separate call for it. T must also
// offer SetColor and SetCatchesPointer.
template <class T>
void Graphic(ComponentRegistry::TypeBuilder<T>& type) {
  Enabled(type);
  type.Property("color", [](T& g, const Json& v) { g.SetColor(TV::ReadColor(v)); })
      .Property("catchesPointer",
                [](T& g, const Json& v) { g.SetCatchesPointer(TV::ReadBool(v)); });
}

// The counterpart for controls the player operates; it brings Enabled along too, and T must offer
// SetInteractable.
template <class T>
void Selectable(ComponentRegistry::TypeBuilder<T>& type) {
  Enabled(type);
  type.Property("interactable", [](T& s, const Json& v) { s.SetInteractable(TV::ReadBool(v)); });
}

}  // namespace

void RegisterUiComponents() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  // Takes no properties: the canvas sizes and places itself from the screen in Sync, so there is
  // no geometry for a template to give.
  registry.Register<UiCanvas>("Canvas");

  // Chained straight onto the result, as no shared helper applies. The types below keep their
  // builder in a variable because the helpers take it by non-const reference.
  registry.Register<UiRect>("Rect")
      .Property("size", [](UiRect& r, const Json& v) { r.SetSize(TV::ReadVector2(v)); })
      .Property("pivot", [](UiRect& r, const Json& v) { r.SetPivot(TV::ReadVector2(v)); })
      .Property("anchor", [](UiRect& r, const Json& v) { r.SetAnchor(TV::ReadVector2(v)); });

  auto text = registry.Register<UiText>("Text");
  Graphic(text);
  // The alignment names come from TextAlignNames, the same table TextAlignFromName searches, so a
  // new alignment added there is accepted in templates without a change here.
  text.Property("text", [](UiText& t, const Json& v) { t.SetText(TV::ReadString(v)); })
      .Property("fontSize", [](UiText& t, const Json& v) { t.SetFontSize(TV::ReadInt(v)); })
      .Property("alignment",
                [](UiText& t, const Json& v) {
                  t.SetAlignment(TV::ReadEnum<TextAlign>(v, TextAlignNames()));
                })
      .Property("wrap", [](UiText& t, const Json& v) { t.SetWrap(TV::ReadBool(v)); })
      .Property("outlineColor",
                [](UiText& t, const Json& v) { t.SetOutlineColor(TV::ReadColor(v)); })
      .Property("outlineWidth",
                [](UiText& t, const Json& v) { t.SetOutlineWidth(TV::ReadFloat(v)); });

  auto image = registry.Register<UiImage>("Image");
  Graphic(image);
  image.Property("sprite", [](UiImage& i, const Json& v) { i.SetSprite(TV::ReadString(v)); })
      .Property(
          "imageType",
          [](UiImage& i, const Json& v) { i.SetType(TV::ReadEnum<ImageType>(v, kImageTypes)); })
      .Property("fillFraction",
                [](UiImage& i, const Json& v) { i.SetFillFraction(TV::ReadFloat(v)); });

  // Nothing beyond the shared properties is data. Click listeners are added by code, and a button
  // cloned from a template starts without any, since copying a Listeners gives an empty list.
  auto button = registry.Register<UiButton>("Button");
  Selectable(button);

  auto toggle = registry.Register<UiToggle>("Toggle");
  Selectable(toggle);
  // The checkmark is given as a path string, not as an object; the toggle receives the text as
  // read.
  toggle.Property("checked", [](UiToggle& t, const Json& v) { t.SetChecked(TV::ReadBool(v)); })
      .Property("checkmark", [](UiToggle& t, const Json& v) { t.SetCheckmark(TV::ReadString(v)); });

  auto slider = registry.Register<UiSlider>("Slider");
  Selectable(slider);
  // The range and the value go through separate setters, each called with its own property's value
  // alone. The handle and fill are path strings, like the toggle's checkmark.
  slider.Property("minValue", [](UiSlider& s, const Json& v) { s.SetMinValue(TV::ReadFloat(v)); })
      .Property("maxValue", [](UiSlider& s, const Json& v) { s.SetMaxValue(TV::ReadFloat(v)); })
      .Property("value", [](UiSlider& s, const Json& v) { s.SetValue(TV::ReadFloat(v)); })
      .Property("wholeNumbers",
                [](UiSlider& s, const Json& v) { s.SetWholeNumbers(TV::ReadBool(v)); })
      .Property("handle", [](UiSlider& s, const Json& v) { s.SetHandle(TV::ReadString(v)); })
      .Property("fill", [](UiSlider& s, const Json& v) { s.SetFill(TV::ReadString(v)); });

  auto field = registry.Register<UiInputField>("InputField");
  Selectable(field);
  // Both object properties hand the field a string naming the object, so nothing is looked up in
  // this function.
  field.Property("text", [](UiInputField& f, const Json& v) { f.SetText(TV::ReadString(v)); })
      .Property("password", [](UiInputField& f, const Json& v) { f.SetPassword(TV::ReadBool(v)); })
      .Property("textObject",
                [](UiInputField& f, const Json& v) { f.SetTextObject(TV::ReadString(v)); })
      .Property("hintObject",
                [](UiInputField& f, const Json& v) { f.SetHintObject(TV::ReadString(v)); });

  auto listener = registry.Register<UiPointerListener>("PointerListener");
  Enabled(listener);

  auto mask = registry.Register<UiMask>("Mask");
  Enabled(mask);

  auto scroll = registry.Register<UiScrollArea>("ScrollArea");
  Enabled(scroll);
  // The two directions are independent switches rather than one enum, so a template can set both,
  // either or neither.
  scroll
      .Property("content",
                [](UiScrollArea& a, const Json& v) { a.SetContentPath(TV::ReadString(v)); })
      .Property("viewport",
                [](UiScrollArea& a, const Json& v) { a.SetViewportPath(TV::ReadString(v)); })
      .Property("horizontal",
                [](UiScrollArea& a, const Json& v) { a.SetHorizontal(TV::ReadBool(v)); })
      .Property("vertical", [](UiScrollArea& a, const Json& v) { a.SetVertical(TV::ReadBool(v)); })
      .Property("wheelStep",
                [](UiScrollArea& a, const Json& v) { a.SetWheelStep(TV::ReadFloat(v)); });

  auto layout = registry.Register<UiLayoutGroup>("LayoutGroup");
  Enabled(layout);
  // Padding is read as a single number, so a template cannot give a different one per side.
  layout
      .Property("axis", [](UiLayoutGroup& g,
                           const Json& v) { g.SetAxis(TV::ReadEnum<LayoutAxis>(v, kAxes)); })
      .Property("spacing", [](UiLayoutGroup& g, const Json& v) { g.SetSpacing(TV::ReadFloat(v)); })
      .Property("padding", [](UiLayoutGroup& g, const Json& v) { g.SetPadding(TV::ReadFloat(v)); })
      .Property("fitContent",
                [](UiLayoutGroup& g, const Json& v) { g.SetFitContent(TV::ReadBool(v)); });
}

}  // namespace eng
