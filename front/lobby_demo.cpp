#include "front/lobby_demo.h"

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "shell/root.h"

namespace aero {
namespace {

constexpr const char* kDemoTemplate = "FlyDemo";

void AddDemo(eng::SceneObject* parent, eng::Vector3 position) {
  if (!parent || parent->Find(kDemoTemplate)) return;
  eng::SceneObject* demo = eng::Templates::Copy(kDemoTemplate, parent);
  if (!demo) return;  // logged by the loader
  demo->SetName(kDemoTemplate);
  demo->transform().SetLocalPosition(position);
}

}  // namespace

void BuildLobbyDemo(Root& root) {
  AddDemo(root.MainPanelDemo.get(), {0, -0.53f, 1.46f});
  AddDemo(root.ScienceDemo.get(), {0, 0, 0});
}

}  // namespace aero
