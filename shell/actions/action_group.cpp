#include "shell/actions/action_group.h"

#include <algorithm>
#include <utility>

namespace aero {

SequenceAction::SequenceAction(std::vector<std::unique_ptr<ActionBase>> children) {
  for (auto& child : children) Add(std::move(child));
}

SequenceAction& SequenceAction::Add(std::unique_ptr<ActionBase> child) {
  if (!Accepts(child)) return *this;
  lastAction = child.get();
  actionList.push_back(std::move(child));
  return *this;
}

float SequenceAction::GetDuration() const {
  float total = 0;
  for (const auto& child : actionList) total += Span(*child);
  return total;
}

void SequenceAction::Finish() {
  ActionBase::Finish();
  if (lastAction && !lastAction->IsDone()) lastAction->Finish();
}

void SequenceAction::Step(float dt) {
  ActionBase::Step(dt);
  if (!IsRunning()) return;
  for (const auto& child : actionList) {
    if (!child->IsDone()) {
      child->Step(dt);
      return;
    }
  }
}

void SequenceAction::Reset() {
  ActionBase::Reset();
  for (const auto& child : actionList) child->Reset();
}

MeanWhileAction::MeanWhileAction(std::vector<std::unique_ptr<ActionBase>> children) {
  for (auto& child : children) Add(std::move(child));
}

MeanWhileAction& MeanWhileAction::Add(std::unique_ptr<ActionBase> child) {
  if (!Accepts(child)) return *this;
  const float span = Span(*child);
  if (longestList.empty() || span == Span(*longestList.front())) {
    longestList.push_back(child.get());
  } else if (span > Span(*longestList.front())) {
    longestList.clear();
    longestList.push_back(child.get());
  }
  actionList.push_back(std::move(child));
  return *this;
}

float MeanWhileAction::GetDuration() const {
  float longest = 0;
  for (const auto& child : actionList) longest = std::max(longest, Span(*child));
  return longest;
}

void MeanWhileAction::Finish() {
  ActionBase::Finish();
  for (ActionBase* child : longestList) {
    if (!child->IsDone()) child->Finish();
  }
}

void MeanWhileAction::Step(float dt) {
  ActionBase::Step(dt);
  if (!IsRunning()) return;
  for (const auto& child : actionList) {
    if (!child->IsDone()) child->Step(dt);
  }
}

void MeanWhileAction::Reset() {
  ActionBase::Reset();
  for (const auto& child : actionList) child->Reset();
}

}  // namespace aero
