#pragma once
// A scene with a started ActionMgr under the headless host at 0.25 s frames,
// and a recorder of callback events tagged with the step in which they happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/math/color.h"
#include "engine/ui/ui_image.h"
#include "shell/actions/action_mgr.h"

namespace aero::test {

class ActionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Time::Reset();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    mgr = scene.Create("ActionMgr")->Add<ActionMgr>();
    host.RunFrames(1);  // the manager's start call
    base = eng::Time::FrameCount();
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // Steps since the fixture's last Mark (1 = the first frame after it).
  int StepNo() const { return static_cast<int>(eng::Time::FrameCount() - base); }
  void Mark() { base = eng::Time::FrameCount(); }
  void Run(std::unique_ptr<ActionBase> action) { mgr->RunAction(std::move(action)); }

  // Adds "name:what@step" callables to the action's three slots (updates too
  // when asked).
  void Trace(ActionBase& action, const std::string& name, bool updates = false) {
    action.beginCall.Add([this, name] { Note(name + ":begin"); });
    if (updates) action.updateCall.Add([this, name] { Note(name + ":update"); });
    action.endCall.Add([this, name] { Note(name + ":end"); });
  }
  void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(StepNo())); }
  // The events of one step, in order, without the step suffix.
  std::vector<std::string> EventsAt(int step) const {
    std::vector<std::string> out;
    const std::string suffix = "@" + std::to_string(step);
    for (const auto& e : events) {
      if (e.size() > suffix.size() &&
          e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(e.substr(0, e.size() - suffix.size()));
    }
    return out;
  }
  int ErrorCount() const {
    int n = 0;
    for (const auto& line : eng::Log::Lines()) n += line.level == eng::LogLevel::Error ? 1 : 0;
    return n;
  }
  std::size_t Routines() { return scene.routines().RunningCount(); }

  eng::Scene scene;
  eng::HeadlessHost host{scene, {.dt = 0.25, .paced = false}};
  ActionMgr* mgr = nullptr;
  long long base = 0;
  std::vector<std::string> events;
};

}  // namespace aero::test
