#pragma once
// The fight's scene: a ground plate below the altitude band, a few pale
// cloud slabs above it (the cameras' background colour is the sky) and
// obstacles tagged "barrier" with decimal names, each with a box collider,
// so that a player sees where they fly. Everything is built under `parent`
// (the battle environment, switched on for a fight) from the battle's
// meshes; cheap for the software renderer (a few dozen triangles).
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace aero {

// Builds the arena's objects under `parent` (a root of `scene` when null);
// returns the arena's own root object "Arena".
eng::SceneObject* BuildArena(eng::Scene& scene, eng::SceneObject* parent);

}  // namespace aero
