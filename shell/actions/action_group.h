#pragma once
// Actions made of child actions. A group is itself an action: its own delay
// and its first (counting) step come before any child is stepped, and the
// group owns its children. Children are added only before the group's first
// step; a missing child or a late add is ignored.
#include <cstddef>
#include <memory>
#include <vector>

#include "shell/actions/action_base.h"

namespace aero {

class ActionGroup : public ActionBase {
 public:
  std::size_t GetCount() const { return actionList.size(); }
  // Adds a child and returns the group, so adds can be chained.
  virtual ActionGroup& Add(std::unique_ptr<ActionBase> child) = 0;

 protected:
  // A child can be added: present, and the group has not stepped yet.
  bool Accepts(const std::unique_ptr<ActionBase>& child) const { return child && elapsed == 0; }
  // Delay plus running time of a child, in seconds.
  static float Span(const ActionBase& child) { return child.GetDuration() + child.GetDelay(); }

  std::vector<std::unique_ptr<ActionBase>> actionList;  // in the order added
};

// Runs its children one after another: each step goes to the first child that
// is not done. Its running time is the sum of its children's delays and
// running times. Each child spends a step counting and one finishing, so the
// sequence's own time runs out before its last child has run its full time:
// its Finish then finishes the last child (snapping it to its end, without
// beginning it if it never began). A child before the last one that is not
// done when the sequence finishes stays as it is.
class SequenceAction final : public ActionGroup {
 public:
  SequenceAction() = default;
  // Adds the children one by one, in order.
  explicit SequenceAction(std::vector<std::unique_ptr<ActionBase>> children);

  SequenceAction& Add(std::unique_ptr<ActionBase> child) override;

  float GetDuration() const override;
  // Its own endCall first, then the last child's Finish if it is not done.
  void Finish() override;
  void Step(float dt) override;
  // Resets the children too.
  void Reset() override;

 private:
  ActionBase* lastAction = nullptr;  // the last child added; owned by actionList
};

// Runs its children together: each step goes to every child that is not done,
// in the order added. Its running time is the largest delay plus running time
// among its children (0 without children); its Finish finishes those longest
// children (`longestList`) that are not done. A shorter child normally
// finishes by itself before; one that has not is left as it is.
class MeanWhileAction final : public ActionGroup {
 public:
  MeanWhileAction() = default;
  // Adds the children one by one, in order.
  explicit MeanWhileAction(std::vector<std::unique_ptr<ActionBase>> children);

  MeanWhileAction& Add(std::unique_ptr<ActionBase> child) override;

  float GetDuration() const override;
  // Its own endCall first, then Finish of each longest child not done, in order.
  void Finish() override;
  void Step(float dt) override;
  // Resets the children too.
  void Reset() override;

 private:
  // The children with the largest delay + running time at the time they were
  // added (ties all kept, in the order added); owned by actionList.
  std::vector<ActionBase*> longestList;
};

}  // namespace aero
