// A kept component look-up gives what a look-up in the object's list gives,
// whatever was added to or removed from it between two look-ups.
#include "battle/hud/kept_component.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace aero {
namespace {

// Runs one look-up through a table of changes and compares it with a fresh Get after each. The
// steps share the scene and build on one another, so their order matters. Each step holds the
// address of an object pointer, not the pointer itself, so the object made by the last step is the
// one checked.
TEST(KeptComponentTest, GivesWhatTheListGivesAfterEveryChange) {
  eng::Scene scene;
  eng::SceneObject* first = scene.Create("First");
  eng::SceneObject* second = scene.Create("Second");
  second->Add<eng::UiImage>();
  KeptComponent<eng::UiImage> kept;
  eng::UiImage* added = nullptr;
  const struct {
    const char* what;
    std::function<void()> change;
    eng::SceneObject* const* object;
  } steps[] = {
      {"none yet", [] {}, &first},
      {"another kind added", [&] { first->Add<eng::UiRect>(); }, &first},
      {"one added", [&] { added = first->Add<eng::UiImage>(); }, &first},
      {"unchanged", [] {}, &first},
      {"another object", [] {}, &second},
      {"back", [] {}, &first},
      {"a second one added", [&] { first->Add<eng::UiImage>(); }, &first},
      {"the found one removed",
       [&] {
         // The image added second is still on the object, so the look-up has to move on to it.
         eng::Destroy(added);
         scene.CompleteDestroys();
       },
       &first},
      {"the object destroyed and another made",
       [&] {
         eng::Destroy(first);
         scene.CompleteDestroys();
         // Same name, but a new object without an image: both sides must give null.
         first = scene.Create("First");
       },
       &first},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(kept.In(**step.object), (*step.object)->Get<eng::UiImage>()) << step.what;
  }
}

}  // namespace
}  // namespace aero
