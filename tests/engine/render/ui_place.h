#pragma once
// The UI render tests' way of placing a rect: an object under `parent` whose
// rect covers [x, x + w) x [y, y + h) on screen (its pivot at the corner).
#include "engine/core/scene.h"
#include "engine/ui/ui_rect.h"

namespace eng::test {

inline SceneObject* PlaceRect(Scene& scene, SceneObject* parent, const char* name, float x, float y,
                              float w, float h) {
  SceneObject* o = scene.Create(name, parent);
  UiRect* r = o->Add<UiRect>();
  r->SetPivot({0, 0});
  r->SetSize({w, h});
  o->transform().SetPosition({x, y, 0});
  return o;
}

}  // namespace eng::test
