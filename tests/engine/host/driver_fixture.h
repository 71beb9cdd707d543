#pragma once
// The demo panels on an unpaced headless host, with a driver that writes its
// dump output into a string.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/driver/script_driver.h"
#include "engine/host/headless_host.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_events.h"
#include "tests/support/process_state.h"
#include "tool/demo_panels.h"

namespace eng::test {

class DriverFixture : public ::testing::Test {
 protected:
  // Process-wide state back to the start, before the members below exist.
  struct Fresh {
    Fresh() {
      eng::test::ResetProcessState();
      Input::Reset();
      AndroidBridge::ResetForTest();
    }
  } fresh_;

  DriverFixture() {
    RegisterUiComponents();
    Templates::SetFolder(std::string(AEROLARK_DEMO_ASSETS) + "/templates");
    UiEvents::Install(host.loop());
    panel = BuildDemoScene(scene);
  }
  ~DriverFixture() override {
    eng::test::ResetProcessState();
    AndroidBridge::ResetForTest();
  }

  std::string Status() { return panel->Find("Status")->Get<UiText>()->text(); }

  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  SceneObject* panel = nullptr;
  std::ostringstream out;
  ScriptDriver driver{host, out};
};

}  // namespace eng::test
