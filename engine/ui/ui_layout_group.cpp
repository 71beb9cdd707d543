/*
 * Stacks the active child rects along one axis and, when fitting content, first resizes the group
 * to hold them. LayOut records in `memo_` what it read, and LayOutIfChanged skips the work while
 * that still matches. Groups activated but not yet started wait in a shared list, which
 * LayOutUnstarted works through and prunes.
 */
#include "engine/ui/ui_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace eng {
namespace {

// Groups activated since their object joined and not started yet.
std::vector<Ref<UiLayoutGroup>>& Unstarted() {
  static std::vector<Ref<UiLayoutGroup>> groups;
  return groups;
}

}  // namespace

void UiLayoutGroup::OnActivated() {
  // A started group has its late call and needs no place in the list.
  if (started()) return;
  std::vector<Ref<UiLayoutGroup>>& groups = Unstarted();
  const auto self = [this](const Ref<UiLayoutGroup>& ref) { return ref.get() == this; };
  if (std::none_of(groups.begin(), groups.end(), self)) groups.emplace_back(this);
}

void UiLayoutGroup::LayOutUnstarted(const Scene& scene) {
  std::vector<Ref<UiLayoutGroup>>& groups = Unstarted();
  std::erase_if(groups, [&scene](const Ref<UiLayoutGroup>& ref) {
    UiLayoutGroup* group = ref.get();
    if (!group || group->started()) return true;
    // Groups of another scene stay listed for a call with their own scene.
    if (group->object().scene() != &scene) return false;
    // Inactive groups are skipped but kept, and a laid-out one stays until it starts; the memo
    // makes repeats cheap.
    if (group->enabledInTree() && !group->object().destroyRequested()) group->LayOutIfChanged();
    return false;
  });
}

void UiLayoutGroup::LayOut() {
  UiRect* group = RectOf(object());
  if (!group) return;
  const bool vertical = axis_ == LayoutAxis::Vertical;
  std::vector<UiRect*> rows;
  for (std::size_t i = 0; i < object().childCount(); ++i) {
    SceneObject* child = object().child(i);
    if (!child->ownActive() || child->destroyRequested()) continue;
    if (UiRect* r = RectOf(*child)) rows.push_back(r);
  }
  if (fitContent_) {
    // Three rows of 40 with spacing 10 and padding 5 give 10 + 120 + 20 = 150.
    float length = 2 * padding_;
    for (UiRect* r : rows) length += vertical ? r->height() : r->width();
    if (rows.size() > 1) length += spacing_ * float(rows.size() - 1);
    // Resize along the axis with the leading edge (top or left) kept in place.
    const RectF before = group->localRect();
    const Vector2 edgeBefore =
        group->LocalToScreen(vertical ? Vector2{0, before.yMax()} : Vector2{before.xMin(), 0});
    if (vertical) {
      group->SetHeight(length);
    } else {
      group->SetWidth(length);
    }
    const RectF after = group->localRect();
    const Vector2 edgeAfter =
        group->LocalToScreen(vertical ? Vector2{0, after.yMax()} : Vector2{after.xMin(), 0});
    // With a centred pivot at scale 1, growing from 100 to 150 lifts the top from 50 to 75, so the
    // shift is -25.
    const Vector2 shift = edgeBefore - edgeAfter;
    if (shift.x != 0 || shift.y != 0) {
      transform().SetPosition(transform().position() + Vector3{shift.x, shift.y, 0});
    }
  }
  const RectF box = group->localRect();
  // The running leading edge in the group's local space (the rows' parent space).
  float cursor = vertical ? box.yMax() - padding_ : box.xMin() + padding_;
  for (UiRect* r : rows) {
    Vector3 p = r->transform().localPosition();
    const RectF own = r->localRect();  // relative to the row's pivot
    if (vertical) {
      // With the group's top at 75, padding 5 and spacing 10, the cursor starts at 70, a row of 40
      // with a centred pivot lands at 50, and the next one at 0.
      p.y = cursor - own.yMax();
      cursor -= r->height() + spacing_;
    } else {
      p.x = cursor - own.xMin();
      cursor += r->width() + spacing_;
    }
    r->transform().SetLocalPosition(p);
  }
  // The group's own resize above marked nothing among its children.
  memo_.valid = true;
  // Read after the resize and the moves above, so the layout's own changes do not count as new
  // ones next time.
  memo_.stamp = object().childrenStamp();
  memo_.rectVersion = group->version();
  memo_.axis = axis_;
  memo_.spacing = spacing_;
  memo_.padding = padding_;
  memo_.fitContent = fitContent_;
}

void UiLayoutGroup::LayOutIfChanged() {
  const UiRect* group = RectOf(object());
  if (group && memo_.valid && memo_.stamp == object().childrenStamp() &&
      memo_.rectVersion == group->version() && memo_.axis == axis_ && memo_.spacing == spacing_ &&
      memo_.padding == padding_ && memo_.fitContent == fitContent_) {
    return;
  }
  LayOut();
}

}  // namespace eng
