/*
 * Turns each overridden engine hook into one line of text, so a test can compare the whole
 * sequence of calls from several objects that write to one vector. The hooks all go through Note,
 * which reads the frame count at the moment of the call.
 */
#pragma once
// A behaviour that records its hook calls into a shared list, for order tests.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace eng::test {

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::vector<std::string>* log, std::string label = "")
      : log_(log), label_(std::move(label)) {}
  void OnCreate() override { Note("create"); }
  void OnActivated() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFixedStep() override { Note("fixed"); }
  void OnFrame() override { Note("update"); }
  void OnLateFrame() override { Note("late"); }
  void OnDeactivated() override { Note("disable"); }
  void OnRemoved() override { Note("destroy"); }
  void OnQuit() override { Note("quit"); }

  void Note(const std::string& what) {
    // With label "a" a start in frame 0 reads "a:start@0"; without one the colon goes too:
    // "start@0".
    log_->push_back((label_.empty() ? std::string() : label_ + ":") + what + "@" +
                    std::to_string(Time::FrameCount()));
  }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

}  // namespace eng::test
