#include "front/lobby_demo.h"

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "shell/root.h"

namespace aero {
namespace {

constexpr const char* kDemoTemplate = "FlyDemo";

// Turned towards the camera and tipped forward a little: a three-quarter view
// from above.
constexpr eng::Vector3 kDemoEuler = {15, 215, 0};

void AddDemo(eng::SceneObject* parent, eng::Vector3 position) {
  if (!parent || parent->Find(kDemoTemplate)) return;
  eng::SceneObject* demo = eng::Templates::Copy(kDemoTemplate, parent);
  if (!demo) return;  // logged by the loader
  demo->SetName(kDemoTemplate);
  demo->transform().SetLocalPosition(position);
  demo->transform().SetLocalEuler(kDemoEuler);
}

}  // namespace

void BuildLobbyDemo(Root& root) {
  AddDemo(root.MainPanelDemo.get(), {0, -0.53f, 1.46f});
  AddDemo(root.ScienceDemo.get(), {0, 0, 0});
}

}  // namespace aero
