// Widget state: toggles and sliders fire once per real change, images clamp
// their fill, input fields mask passwords, and copies keep state but no listeners.
#include <vector>

#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

using WidgetsTest = UiFixture;

// The toggle starts unchecked, so of the four SetChecked calls just the second and the fourth
// change something and reach the listener.
TEST_F(WidgetsTest, ToggleFiresOncePerRealChange) {
  SceneObject* o = Element("Toggle", {400, 300}, {40, 40});
  o->Add<UiImage>();
  UiToggle* toggle = o->Add<UiToggle>();
  std::vector<bool> seen;
  toggle->AddValueChangedListener([&](bool on) {
    // The new value is in place when the listener runs.
    EXPECT_EQ(toggle->checked(), on);
    seen.push_back(on);
  });
  toggle->SetChecked(false);
  toggle->SetChecked(true);
  toggle->SetChecked(true);
  toggle->SetChecked(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // A tap flips the state through the pointer path and notifies just as SetChecked does, which
  // adds the third entry.
  Tap({400, 300});
  EXPECT_TRUE(toggle->checked());
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  // Without listeners the state can still change, but nothing more is recorded.
  toggle->RemoveAllValueChangedListeners();
  toggle->SetChecked(false);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WidgetsTest, ToggleShowsItsCheckmarkWhileOn) {
  SceneObject* o = Element("Toggle", {400, 300}, {40, 40});
  SceneObject* mark = Element("Checkmark", {400, 300}, {20, 20}, o);
  UiToggle* toggle = o->Add<UiToggle>();
  // The checkmark is found by its name below the toggle's own object. From then on its active flag
  // follows the checked state.
  toggle->SetCheckmark("Checkmark");
  toggle->SetChecked(true);
  EXPECT_TRUE(mark->ownActive());
  toggle->SetChecked(false);
  EXPECT_FALSE(mark->ownActive());
}

TEST_F(WidgetsTest, SliderClampsAndFiresOnlyOnChange) {
  UiSlider* slider = Element("Slider", {400, 300}, {200, 20})->Add<UiSlider>();
  std::vector<float> seen;
  slider->AddValueChangedListener([&](float v) { seen.push_back(v); });
  // Raising the upper end leaves the starting value inside the range, so nothing fires. The new
  // lower end of 280 then pushes the value up, and that counts as a change.
  slider->SetMaxValue(600);
  slider->SetMinValue(280);
  EXPECT_EQ(slider->value(), 280);  // the range moved the value
  struct Case {
    float set, expect;
  };
  // The cases run in order on one slider, so each starts from the value the last one left. 601 is
  // clamped to 600 and fires; 1e9 is clamped to the same 600 and does not. NaN comes after -5 has
  // already brought the value to 280, so it must neither be stored nor fire.
  for (const Case c : {Case{450, 450}, Case{601, 600}, Case{1e9f, 600}, Case{-5, 280},
                       Case{std::numeric_limits<float>::quiet_NaN(), 280}}) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expect) << "set " << c.set;
  }
  EXPECT_EQ(seen, (std::vector<float>{280, 450, 600, 280}));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);

  slider->SetWholeNumbers(true);
  slider->SetValue(300.6f);
  EXPECT_EQ(slider->value(), 301);
  // Lowering the upper end below the current 301 pulls the value down with it.
  slider->SetMaxValue(290);
  EXPECT_EQ(slider->value(), 290);
  // No whole number between the ends: the value still stays inside the range.
  slider->SetMinValue(0.25f);
  slider->SetMaxValue(0.75f);
  // Rounding comes before clamping: 0.6 rounds to 1, which lies above the upper end and is cut to
  // 0.75. In the other order the result would be 1, outside the range.
  slider->SetValue(0.6f);
  EXPECT_EQ(slider->value(), 0.75f);
}

TEST_F(WidgetsTest, SliderFollowsThePointerAndMovesItsHandle) {
  SceneObject* o = Element("Slider", {400, 300}, {200, 20});
  o->Add<UiImage>();
  SceneObject* area = Element("HandleArea", {400, 300}, {200, 20}, o);
  SceneObject* handle = Element("Handle", {400, 300}, {10, 20}, area);
  auto* slider = o->Add<UiSlider>();
  // The handle is given as a path below the slider's object, through the area it moves in.
  slider->SetHandle("HandleArea/Handle");
  slider->SetMinValue(-8);
  slider->SetMaxValue(2);
  // The slider spans x 300 to 500, so 350 is a fraction of 0.25. The value is -8 + 0.25 * 10 =
  // -5.5, and the handle sits at -100 + 0.25 * 200 = -50 in its area.
  MouseDown({350, 300});  // a quarter of the way
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), -5.5f);
  EXPECT_FLOAT_EQ(handle->transform().localPosition().x, -50);
  // The drag still reaches the slider outside its rect, because it goes to the element that was
  // pressed. The fraction is clamped to 1, which gives the maximum of 2 and the handle at 100.
  MouseMove({600, 300});  // dragged past the right end
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 2);
  EXPECT_FLOAT_EQ(handle->transform().localPosition().x, 100);
  MouseUp({600, 300});
  // A press at the left end would set the value to -8 if the slider still took input.
  slider->SetInteractable(false);
  MouseDown({300, 300});
  MouseUp({300, 300});
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(WidgetsTest, ImageFillAmountIsClampedAndShapesTheMesh) {
  UiImage* image = Element("Fill", {400, 300}, {200, 20})->Add<UiImage>();
  image->SetType(ImageType::FilledHorizontal);
  // The order matters: the last case leaves the fraction at 0, and the check after the loop relies
  // on it to find an empty mesh.
  for (const auto& [set, expect] : {std::pair{0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}}) {
    image->SetFillFraction(set);
    EXPECT_EQ(image->fillFraction(), expect);
  }
  EXPECT_EQ(image->mesh().vertexCount(), 0u);
  // A quarter of the 200 wide rect is 50, so the quad runs from x -100 to -50. The texture
  // coordinate stops at 0.25 too: the picture is cut off, not squeezed into the smaller quad.
  image->SetFillFraction(0.25f);
  const UiMesh& mesh = image->mesh();
  ASSERT_EQ(mesh.vertexCount(), 4u);
  EXPECT_FLOAT_EQ(mesh.vertices()[0].position.x, -100);
  EXPECT_FLOAT_EQ(mesh.vertices()[1].position.x, -50);
  EXPECT_FLOAT_EQ(mesh.vertices()[1].uv.x, 0.25f);
}

TEST_F(WidgetsTest, NativeSizeComesFromTheSpriteProvider) {
  UiImage* image = Element("Icon", {400, 300}, {10, 10})->Add<UiImage>();
  image->SetSprite("UIImg/DamgeBack_1");
  image->UseNativeSize();  // no provider: logged, unchanged
  EXPECT_EQ(image->rect()->size(), (Vector2{10, 10}));
  // The provider belongs to the class and not to one image. It is cleared at the end so that it
  // does not stay in place for images used later in the process. A name it does not know gives no
  // size.
  UiImage::SetSpriteSizeProvider([](std::string_view name) -> std::optional<Vector2> {
    if (name == "UIImg/DamgeBack_1") return Vector2{64, 32};
    return std::nullopt;
  });
  image->UseNativeSize();
  EXPECT_EQ(image->rect()->size(), (Vector2{64, 32}));
  UiImage::SetSpriteSizeProvider(nullptr);
}

// A graphic of the game with its own geometry.
class Triangle : public CopyableComponent<Triangle, UiImage> {
 public:
  // Counts the BuildGeometry calls, so the test can tell a cached mesh from a rebuilt one.
  int builds = 0;

 protected:
  // Replaces the image's own quad completely, so the rect's size has no influence on the vertices.
  void BuildGeometry(UiMesh& mesh) override {
    ++builds;
    const auto a = mesh.AddVertex({340.9f, 0, 0}, Color::Red(), {0, 0});
    const auto b = mesh.AddVertex({350.9f, -6, 0}, Color::Red(), {0, 0});
    const auto c = mesh.AddVertex({350.9f, 6, 0}, Color::Red(), {0, 0});
    mesh.AddTriangle(a, b, c);
  }
};

TEST_F(WidgetsTest, CustomMeshIsRebuiltOnlyWhenMarkedDirty) {
  auto* t = Element("Ring", {400, 300}, {700, 700})->Add<Triangle>();
  // The first mesh() call builds the geometry and the second returns it as it stands, which is why
  // the counter is still 1 afterwards.
  EXPECT_EQ(t->mesh().triangleCount(), 1u);
  t->mesh();
  EXPECT_EQ(t->builds, 1);
  t->MarkGeometryDirty();
  // The indices are 0, 1, 2 again and not six entries, so the mesh is emptied before BuildGeometry
  // fills it a second time.
  EXPECT_EQ(t->mesh().indices(), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(t->builds, 2);
  // A new size marks the geometry dirty by itself, even though this shape does not depend on it.
  t->rect()->SetSize({100, 100});
  t->mesh();
  EXPECT_EQ(t->builds, 3);
}

TEST_F(WidgetsTest, PasswordFieldKeepsItsTextButShowsItMasked) {
  SceneObject* o = Element("PassInputField", {400, 300}, {200, 40});
  // The field shows its text in the child named "Text"; the test makes no call that connects the
  // two.
  SceneObject* shown = Element("Text", {400, 300}, {200, 40}, o);
  UiText* label = shown->Add<UiText>();
  UiInputField* field = o->Add<UiInputField>();
  field->SetPassword(true);
  // Two Chinese characters and three ASCII ones give five asterisks: the mask counts characters,
  // not bytes. The real text stays readable through text().
  field->SetText("密码ab1");
  EXPECT_EQ(field->text(), "密码ab1");
  EXPECT_EQ(field->displayText(), "*****");
  EXPECT_EQ(label->text(), "*****");
  // Switching the mask off refreshes the label at once, without another SetText.
  field->SetPassword(false);
  EXPECT_EQ(label->text(), "密码ab1");
}

TEST_F(WidgetsTest, CopiesKeepStateButNotListeners) {
  SceneObject* row = Element("Row", {400, 300}, {300, 40});
  row->Add<UiImage>()->SetColor({1, 0, 0, 0.5f});
  UiButton* button = row->Add<UiButton>();
  button->SetInteractable(false);
  // Shared by the click and the toggle listener, so one check at the end covers both.
  int clicks = 0;
  button->AddClickListener([&] { ++clicks; });
  UiToggle* toggle = row->Add<UiToggle>();
  toggle->SetChecked(true);
  toggle->AddValueChangedListener([&](bool) { ++clicks; });
  Element("Label", {400, 300}, {300, 40}, row)->Add<UiText>()->SetText("第一行");

  SceneObject* copy = scene.Copy(*row, canvas);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Row(Clone)");
  auto* copiedButton = copy->Get<UiButton>();
  ASSERT_NE(copiedButton, nullptr);
  EXPECT_FALSE(copiedButton->interactable());
  // The listener count is read directly because the copy is not interactable, so a click that did
  // nothing would prove nothing.
  EXPECT_EQ(copiedButton->clickListenerCount(), 0u);
  EXPECT_EQ(copy->Get<UiImage>()->color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_TRUE(copy->Get<UiToggle>()->checked());
  // The copied toggle is on, so this is a real change. A listener carried over from the original
  // would raise the counter.
  copy->Get<UiToggle>()->SetChecked(false);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(copy->Find("Label")->Get<UiText>()->text(), "第一行");
  EXPECT_NE(copy->Get<UiRect>(), nullptr);
}

}  // namespace
}  // namespace eng::test
