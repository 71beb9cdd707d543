// A kept child look-up gives what a search of the parent's children gives,
// whatever happened to those children between two look-ups.
#include "battle/kept_child.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace aero {
namespace {

// Drives one look-up through a chain of renames, moves, additions, destructions and a change of
// parent, comparing it with a fresh Find after each step. The steps share two parents, and each
// starts from the children the earlier ones left, so they can't be reordered.
TEST(KeptChildTest, GivesWhatTheSearchGivesAfterEveryChange) {
  eng::Scene scene;
  eng::SceneObject* plane = scene.Create("Plane");
  eng::SceneObject* other = scene.Create("Other");
  // A child of the same name under the second parent, so an answer kept from the first parent
  // would be wrong here.
  scene.Create("Graph", other);
  scene.Create("Camera", plane);
  eng::SceneObject* graph = scene.Create("Graph", plane);
  scene.Create("Effect", plane);
  KeptChild kept("Graph");
  eng::SceneObject* decoy = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    eng::SceneObject* const* parent;
  };
  const Step steps[] = {
      {"first", [] {}, &plane},
      {"unchanged", [] {}, &plane},
      {"another parent", [] {}, &other},
      {"back", [] {}, &plane},
      {"renamed away", [&] { graph->SetName("Model"); }, &plane},
      {"renamed back", [&] { graph->SetName("Graph"); }, &plane},
      {"an earlier one renamed to it", [&] { plane->child(0)->SetName("Graph"); }, &plane},
      {"that one renamed away", [&] { plane->child(0)->SetName("Camera"); }, &plane},
      {"switched off", [&] { graph->SetOwnActive(false); }, &plane},
      {"an earlier one added",
       [&] {
         // Once moved, the children are Graph (the decoy), Camera, Graph, Effect: the name is
         // there twice, with the new one in front.
         decoy = scene.Create("Graph", plane);
         decoy->MoveToFirstSibling();
       },
       &plane},
      {"that one moved last", [&] { decoy->MoveToLastSibling(); }, &plane},
      {"the found one destroyed",
       [&] {
         eng::Destroy(graph);
         scene.CompleteDestroys();
       },
       &plane},
      {"the last one destroyed",
       [&] {
         eng::Destroy(decoy);
         scene.CompleteDestroys();
       },
       &plane},
      {"a new one", [&] { scene.Create("Graph", plane); }, &plane},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const eng::SceneObject& parent = **step.parent;
    EXPECT_EQ(kept.In(parent), parent.Find("Graph"));
  }
  // The children are now Camera, Effect and the new Graph, so the answer must be the one at index
  // 2. This also rules out that both sides merely agreed on null.
  EXPECT_EQ(kept.In(*plane), plane->child(plane->childCount() - 1));
}

}  // namespace
}  // namespace aero
