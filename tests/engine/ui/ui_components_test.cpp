// Panels as data: every widget type loads from a template with its properties.
#include "engine/ui/ui_components.h"

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_pointer_listener.h"
#include "engine/ui/ui_scroll_area.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

// Builds scene objects from JSON templates and reads the widgets' properties back through their
// getters. Load carries a template through parsing, building and adoption under the canvas, and
// the tests then look up children by path. One test checks that good values arrive, one that bad
// values are logged while the object still loads with its defaults, and one covers the list types
// and a button that starts locked. Component types have to be registered before a template is
// built, because templates refer to them by name; SetUp does this ahead of each test.
class UiComponentsTest : public UiFixture {
 protected:
  void SetUp() override { RegisterUiComponents(); }
  // The built tree belongs to nobody until Adopt moves it into the scene, so the returned pointer
  // is only borrowed. It is null when the build yields no tree. The label "test" matters too: it
  // turns up in logged messages as "template test".
  SceneObject* Load(const char* json) {
    auto tree = Templates::Build(Json::parse(json), "test");
    return tree ? scene.Adopt(std::move(tree), canvas) : nullptr;
  }
};

TEST_F(UiComponentsTest, EveryWidgetLoadsWithItsProperties) {
  SceneObject* panel = Load(R"({
    "name": "SetPanel", "position": [0, 0, 0],
    "components": [{"type": "Rect", "size": [800, 600], "pivot": [0.5, 0.5]},
                   {"type": "PointerListener"}],
    "children": [
      {"name": "Title", "position": [0, 250, 0], "components": [
        {"type": "Rect", "size": [300, 40], "anchor": [0.5, 1]},
        {"type": "Text", "text": "设置", "fontSize": 32, "alignment": "center",
         "color": [1, 0.5, 0, 1], "outlineColor": [0, 0, 0, 0.5], "outlineWidth": 2,
         "wrap": false, "catchesPointer": false}]},
      {"name": "Bar", "components": [
        {"type": "Rect"}, {"type": "Image", "sprite": "UIImg/DamgeHandle_1", "imageType": "filled",
         "fillFraction": 0.4, "enabled": false}]},
      {"name": "CloseBtn", "components": [
        {"type": "Rect"}, {"type": "Image"}, {"type": "Button", "interactable": false}]},
      {"name": "LockToggle", "components": [
        {"type": "Rect"}, {"type": "Toggle", "checked": true, "checkmark": "Mark"}],
       "children": [{"name": "Mark", "active": false}]},
      {"name": "MusicSlider", "components": [
        {"type": "Rect"}, {"type": "Slider", "minValue": -8, "maxValue": 2, "value": -3,
         "wholeNumbers": true}]},
      {"name": "PassInputField", "components": [
        {"type": "Rect"}, {"type": "InputField", "text": "pw", "password": true}],
       "children": [{"name": "Text", "components": [{"type": "Text"}]}]}
    ]})");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->Get<UiPointerListener>(), nullptr);
  EXPECT_EQ(RectOf(*panel)->size(), (Vector2{800, 600}));

  UiText* title = panel->Find("Title")->Get<UiText>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "设置");
  EXPECT_EQ(title->fontSize(), 32);
  EXPECT_EQ(title->alignment(), TextAlign::Center);
  EXPECT_EQ(title->color(), (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(title->outlineColor(), (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(title->outlineWidth(), 2);
  EXPECT_FALSE(title->wrap());
  EXPECT_FALSE(title->catchesPointer());
  // Compares the rect pointers, not their values: the title's parent must be the very panel that
  // Load returned.
  EXPECT_EQ(RectOf(*title->object().parent()), RectOf(*panel));
  // The offset is derived, not written in the template. The panel is 600 high with its pivot in
  // the middle, so its top edge lies at y 300; the title's anchor (0.5, 1) is the middle of that
  // edge, and a title placed at y 250 is 250 - 300 = -50 from it.
  EXPECT_EQ(RectOf(title->object())->anchorOffset(), (Vector2{0, -50}));

  UiImage* bar = panel->Find("Bar")->Get<UiImage>();
  EXPECT_EQ(bar->sprite(), "UIImg/DamgeHandle_1");
  EXPECT_EQ(bar->type(), ImageType::FilledHorizontal);
  EXPECT_FLOAT_EQ(bar->fillFraction(), 0.4f);
  EXPECT_FALSE(bar->enabled());
  // Switching the component off is enough to hide it, although its object stays active.
  EXPECT_FALSE(bar->visible());

  EXPECT_FALSE(panel->Find("CloseBtn")->Get<UiButton>()->interactable());
  EXPECT_TRUE(panel->Find("LockToggle")->Get<UiToggle>()->checked());
  // The template makes Mark inactive, yet the checked toggle switches it on. No frame has been run
  // here, so this has to happen during loading.
  EXPECT_TRUE(panel->Find("LockToggle/Mark")->ownActive());  // shown once created
  auto* slider = panel->Find("MusicSlider")->Get<UiSlider>();
  // -3 is whole and lies between -8 and 2, so neither the range nor whole-number stepping gives a
  // reason to change it.
  EXPECT_EQ(slider->value(), -3);
  EXPECT_TRUE(slider->wholeNumbers());
  auto* field = panel->Find("PassInputField")->Get<UiInputField>();
  EXPECT_EQ(field->text(), "pw");
  // The field keeps the real text while its child Text shows one star per character, so "pw"
  // becomes "**". This also holds before any frame has run.
  EXPECT_EQ(panel->Find("PassInputField/Text")->Get<UiText>()->text(), "**");
}

TEST_F(UiComponentsTest, BadValuesAreLoggedWithTheFieldAndKeepTheDefault) {
  // The first string is a single component's JSON, the second only the middle of the expected
  // message; the loop adds the template label, the object name and the ending.
  struct Case {
    const char* component;
    const char* logged;
  };
  // The rows cover unknown words, wrong types and arrays of the wrong length. Types are strict:
  // the number 1 is not accepted as true for a toggle.
  for (const Case c : {
           Case{R"({"type": "Text", "alignment": "middle"})",
                R"(Text.alignment: expected one of "top-left", "top", "top-right", "left", )"
                R"("center", "right", "bottom-left", "bottom", "bottom-right", saw "middle")"},
           Case{R"({"type": "Text", "fontSize": "big"})",
                R"(Text.fontSize: expected a whole number, saw "big")"},
           Case{R"({"type": "Text", "color": [1, 0]})",
                R"(Text.color: expected a colour ([r, g, b], [r, g, b, a] or "#RRGGBB", )"
                R"("#RRGGBBAA"), saw [1,0])"},
           Case{R"({"type": "Image", "imageType": "tiled"})",
                R"(Image.imageType: expected one of "simple", "filled", saw "tiled")"},
           Case{R"({"type": "Rect", "size": [1]})", R"(Rect.size: expected [x, y], saw [1])"},
           Case{R"({"type": "Slider", "value": "high"})",
                R"(Slider.value: expected a number, saw "high")"},
           Case{R"({"type": "Toggle", "checked": 1})",
                R"(Toggle.checked: expected true or false, saw 1)"},
       }) {
    SCOPED_TRACE(c.component);
    // Cleared for each row, so that a message left by an earlier one cannot satisfy the check.
    Log::Clear();
    SceneObject* panel =
        Load((std::string(R"({"name": "P", "components": [)") + c.component + "]}").c_str());
    ASSERT_NE(panel, nullptr) << "a bad value does not fail the template";
    // For the font size row the whole line reads: template test (object "P"): Text.fontSize:
    // expected a whole number, saw "big"; the default is kept.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, std::string("template test (object \"P\"): ") +
                                                   c.logged + "; the default is kept"));
  }
  // The defaults stand.
  Log::Clear();
  // Three bad fields in one component, each of which must fall back by itself. The colour "#12"
  // has two hex digits where six or eight are expected.
  SceneObject* panel = Load(R"({"name": "Q", "components": [
      {"type": "Text", "fontSize": "big", "alignment": "middle", "color": "#12"}]})");
  ASSERT_NE(panel, nullptr);
  // A text built directly, outside any object or template, supplies the reference values. The
  // checks therefore follow the class's defaults if those change.
  const UiText fresh;
  const UiText* text = panel->Get<UiText>();
  EXPECT_EQ(text->fontSize(), fresh.fontSize());
  EXPECT_EQ(text->alignment(), fresh.alignment());
  EXPECT_EQ(text->color(), fresh.color());
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// A list as the lobby's templates describe it ("List/Mask/Content" with a row
// template), and a button locked in the template looking locked once started.
TEST_F(UiComponentsTest, ListTypesLoadWithTheirPropertiesAndLockedButtonsStartDimmed) {
  // SetUp has already registered the types by this point, so registration has to tolerate being
  // repeated.
  RegisterUiComponents();
  auto tree = Templates::Build(Json::parse(R"({
    "name": "Rank", "components": [{"type": "Rect"}],
    "children": [
      {"name": "List", "components": [
        {"type": "Rect", "size": [400, 300]},
        {"type": "ScrollArea", "content": "Mask/Content", "viewport": "Mask", "horizontal": true,
         "vertical": false, "wheelStep": 25}],
       "children": [{"name": "Mask", "components": [
         {"type": "Rect", "size": [400, 300]}, {"type": "Mask", "enabled": false}],
         "children": [{"name": "Content", "components": [
           {"type": "Rect"}, {"type": "LayoutGroup", "axis": "horizontal", "spacing": 6,
            "padding": 3, "fitContent": false}]}]}]},
      {"name": "StartBtn", "components": [
        {"type": "Button", "interactable": false}, {"type": "Rect"}, {"type": "Image"}]}
    ]})"),
                               "test");
  ASSERT_NE(tree, nullptr);
  // The scene takes the tree over here; from now on it is reached through rank alone.
  SceneObject* rank = scene.Adopt(std::move(tree), canvas);
  auto* area = rank->Find("List")->Get<UiScrollArea>();
  ASSERT_NE(area, nullptr);
  // Paths start at the object holding the scroll area, not at the template's root: "Mask/Content"
  // here is "List/Mask/Content" seen from rank.
  EXPECT_EQ(area->contentPath(), "Mask/Content");
  EXPECT_EQ(area->viewportPath(), "Mask");
  // The two directions are given opposite values, so mixing them up would fail one of these
  // checks.
  EXPECT_TRUE(area->horizontal());
  EXPECT_FALSE(area->vertical());
  EXPECT_EQ(area->wheelStep(), 25);
  // The path must already lead to the real object, before the first frame runs.
  EXPECT_EQ(area->content(), rank->Find("List/Mask/Content"));
  auto* mask = rank->Find("List/Mask")->Get<UiMask>();
  ASSERT_NE(mask, nullptr);
  // A component disabled in the template is still created and can be found; only its enabled flag
  // is off.
  EXPECT_FALSE(mask->enabled());
  auto* group = rank->Find("List/Mask/Content")->Get<UiLayoutGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->axis(), LayoutAxis::Horizontal);
  EXPECT_EQ(group->spacing(), 6);
  EXPECT_EQ(group->padding(), 3);
  EXPECT_FALSE(group->fitContent());
  // The button's image came after the button in the template: it is dimmed
  // from the start call on.
  host.RunFrames(1);
  // Nothing in the test calls SetInteractable, so the tint has to follow from the template's flag
  // alone.
  EXPECT_EQ(rank->Find("StartBtn")->Get<UiImage>()->tint(), UiSelectable::kDisabledTint);
}

}  // namespace
}  // namespace eng::test
