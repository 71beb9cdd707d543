// The supply props the server drops (kinds 1 to 4) load from the game's own
// templates, tagged "Prop" with a collider for the pick-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/battle_types.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "tests/shell/shell_world.h"

namespace aero::test {
namespace {

TEST(PropTemplates, EveryKindTheServerSendsLoads) {
  eng::RegisterRenderComponents();
  eng::RegisterPhysicsComponents();
  RegisterBattleTypes();
  eng::Scene scene;
  eng::Log::Clear();
  eng::Templates::SetFolder((SourceDir() / "assets" / "templates").string());
  eng::Templates::ClearCache();
  for (int kind = 1; kind <= 4; ++kind) {
    eng::SceneObject* prop = eng::Templates::Copy("Effect/Prop_" + std::to_string(kind));
    ASSERT_NE(prop, nullptr) << kind;
    EXPECT_EQ(prop->tag(), "Prop");
    EXPECT_NE(prop->Get<eng::BoxCollider>(), nullptr);
  }
  EXPECT_FALSE(eng::Log::Contains(eng::LogLevel::Error, "")) << "loaded without complaint";
  eng::Templates::SetFolder("assets/templates");
  eng::Templates::ClearCache();
}

}  // namespace
}  // namespace aero::test
