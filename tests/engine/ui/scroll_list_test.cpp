// Lists: a mask keeps presses outside its frame from the rows below it; a
// scroll area holds 100 rows stacked by a layout group from a row template,
// scrolls by drag and by the wheel, stops at both ends, and a click on row 57
// after scrolling reaches row 57 only; a press that turns into a drag scrolls
// and does not click; rows added or removed during a frame are laid out again
// by its end, also in a list opened during that frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_scroll_area.h"
#include "engine/ui/ui_slider.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

constexpr float kRowHeight = 36, kSpacing = 4;

class ScrollListTest : public UiFixture {
 protected:
  // "List" centred at (400, 300), 300 x 400: its mask spans y 100..500.
  void BuildList(int rows, bool hidden = false) {
    list = Element("List", {400, 300}, {300, 400});
    list->SetOwnActive(!hidden);
    area = list->Add<UiScrollArea>();
    mask = Element("Mask", {400, 300}, {300, 400}, list);
    mask->Add<UiMask>();
    mask->Add<UiImage>();  // the list's background takes presses between rows
    content = Element("Content", {400, 500}, {300, 0}, mask);
    RectOf(*content)->SetPivot({0.5f, 1});
    group = content->Add<UiLayoutGroup>();
    group->SetSpacing(kSpacing);
    rowTemplate = Element("Row", {400, 0}, {280, kRowHeight}, content);
    rowTemplate->Add<UiImage>();
    rowTemplate->Add<UiButton>();
    rowTemplate->SetOwnActive(false);
    for (int i = 0; i < rows; ++i) AddRow(i);
    host.RunFrames(1);
  }
  SceneObject* AddRow(int i) {
    SceneObject* row = scene.Copy(*rowTemplate, content);
    row->SetName("Row" + std::to_string(i));
    row->SetOwnActive(true);
    row->Get<UiButton>()->AddClickListener([this, i] { clicked.push_back(i); });
    return row;
  }
  SceneObject* Row(int i) { return content->Find("Row" + std::to_string(i)); }
  float ContentTop() { return RectOf(*content)->screenRect().yMax(); }
  float ContentBottom() { return RectOf(*content)->screenRect().yMin(); }
  void Wheel(Vector2 at, float notches) {
    Input::QueueWheel(at, {0, notches});
    host.RunFrames(1);
  }
  void Drag(Vector2 from, Vector2 to) {
    MouseDown(from);
    host.RunFrames(1);
    MouseMove(from + (to - from) * 0.5f);
    host.RunFrames(1);
    MouseMove(to);
    host.RunFrames(1);
    MouseUp(to);
    host.RunFrames(1);
  }

  SceneObject* list = nullptr;
  SceneObject* mask = nullptr;
  SceneObject* content = nullptr;
  SceneObject* rowTemplate = nullptr;
  UiScrollArea* area = nullptr;
  UiLayoutGroup* group = nullptr;
  std::vector<int> clicked;
};

TEST_F(ScrollListTest, MaskKeepsPressesOutsideItsFrameFromTheChild) {
  SceneObject* frame = Element("Frame", {400, 300}, {200, 100});
  frame->Add<UiMask>();
  int clicks = 0;
  // Half outside: the button spans x 400..600, the mask ends at 500.
  Button("Half", {500, 300}, {200, 40}, frame)->AddClickListener([&] { ++clicks; });
  EXPECT_EQ(UiEvents::PressTarget({550, 300}), nullptr);
  Tap({550, 300});
  EXPECT_EQ(clicks, 0);
  Tap({450, 300});
  EXPECT_EQ(clicks, 1);
  // Without the mask the outer half takes presses again.
  frame->Get<UiMask>()->SetEnabled(false);
  Tap({550, 300});
  EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollListTest, HundredRowsStackFromTheTopWithTheirSpacing) {
  BuildList(100);
  EXPECT_FLOAT_EQ(RectOf(*content)->height(), 100 * kRowHeight + 99 * kSpacing);
  EXPECT_FLOAT_EQ(ContentTop(), 500);  // at the mask's top edge
  for (int i : {0, 1, 57, 99}) {
    const RectF r = RectOf(*Row(i))->screenRect();
    EXPECT_FLOAT_EQ(r.yMax(), 500 - i * (kRowHeight + kSpacing)) << i;
    EXPECT_FLOAT_EQ(r.center().x, 400) << i;  // across the axis the template's place
  }
  // The inactive template takes no slot.
  EXPECT_FLOAT_EQ(RectOf(*Row(0))->screenRect().yMax(), 500);
}

TEST_F(ScrollListTest, DragAndWheelScrollAndStopAtBothEnds) {
  BuildList(100);
  const float length = 100 * kRowHeight + 99 * kSpacing;
  // A drag upwards moves the content up by the drag after the threshold.
  Drag({400, 300}, {400, 420});
  EXPECT_FLOAT_EQ(ContentTop(), 500 + 120);
  EXPECT_TRUE(clicked.empty());  // the press on a row turned into a drag
  // A drag downwards past the top stops at the top.
  Drag({400, 300}, {400, 100});
  EXPECT_FLOAT_EQ(ContentTop(), 500);
  // The wheel turned towards the player shows what lies below, 40 pixels a notch.
  Wheel({400, 300}, -1);
  EXPECT_FLOAT_EQ(ContentTop(), 540);
  Wheel({400, 300}, -1000);
  EXPECT_FLOAT_EQ(ContentBottom(), 100);  // the last row at the mask's bottom edge
  EXPECT_FLOAT_EQ(ContentTop(), 100 + length);
  Wheel({400, 300}, +1000);
  EXPECT_FLOAT_EQ(ContentTop(), 500);
  // The wheel outside the list does not scroll it.
  Wheel({50, 50}, -3);
  EXPECT_FLOAT_EQ(ContentTop(), 500);
}

TEST_F(ScrollListTest, ClickOnRow57AfterScrollingReachesRow57) {
  BuildList(100);
  // Bring row 57 into the middle of the mask by wheel (2000 pixels) and drag (100).
  Wheel({400, 300}, -50);
  Drag({400, 300}, {400, 400});
  const Vector2 centre = RectOf(*Row(57))->screenCenter();
  EXPECT_FLOAT_EQ(centre.y, 500 + 2100 - 57 * (kRowHeight + kSpacing) - kRowHeight / 2);
  EXPECT_TRUE(clicked.empty());
  Tap(centre);
  EXPECT_EQ(clicked, std::vector<int>{57});
  // Row 0 is far above the mask now: a press at its centre reaches no row.
  const Vector2 hidden = RectOf(*Row(0))->screenCenter();
  ASSERT_GT(hidden.y, 500);
  SceneObject* target = UiEvents::PressTarget(hidden);
  EXPECT_TRUE(target == nullptr || target->parent() != content);
}

TEST_F(ScrollListTest, SmallMovementStillClicksAndSliderKeepsItsDrag) {
  BuildList(20);
  const Vector2 row3 = RectOf(*Row(3))->screenCenter();
  MouseDown(row3);
  MouseMove(row3 + Vector2{0, kDragThreshold - 1});
  MouseUp(row3 + Vector2{0, kDragThreshold - 1});
  host.RunFrames(1);
  EXPECT_EQ(clicked, std::vector<int>{3});
  EXPECT_FLOAT_EQ(ContentTop(), 500);
  // A slider in a row moves its value, not the list.
  SceneObject* s = Element("Volume", row3, {200, 20}, Row(3));
  s->Add<UiImage>();
  UiSlider* slider = s->Add<UiSlider>();
  const Vector2 at = RectOf(*s)->screenCenter();
  MouseDown(at);
  MouseMove(at + Vector2{60, 30});
  MouseUp(at + Vector2{60, 30});
  host.RunFrames(1);
  EXPECT_GT(slider->value(), 0.5f);
  EXPECT_FLOAT_EQ(ContentTop(), 500);
}

TEST_F(ScrollListTest, RowsAddedAndRemovedAreLaidOutByTheEndOfTheFrame) {
  BuildList(3);
  const float second = RectOf(*Row(1))->screenRect().yMax();
  Destroy(Row(1));
  SceneObject* added = AddRow(3);
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(RectOf(*Row(2))->screenRect().yMax(), second);
  EXPECT_FLOAT_EQ(RectOf(*added)->screenRect().yMax(), second - kRowHeight - kSpacing);
  EXPECT_FLOAT_EQ(RectOf(*content)->height(), 3 * kRowHeight + 2 * kSpacing);
  // A horizontal group stacks from the left edge instead.
  group->SetAxis(LayoutAxis::Horizontal);
  group->SetPadding(10);
  group->LayOut();
  EXPECT_FLOAT_EQ(RectOf(*Row(0))->screenRect().xMin(), RectOf(*content)->screenRect().xMin() + 10);
  EXPECT_FLOAT_EQ(RectOf(*Row(2))->screenRect().xMin(),
                  RectOf(*Row(0))->screenRect().xMin() + 280 + kSpacing);
  EXPECT_FLOAT_EQ(RectOf(*added)->screenRect().xMin(),
                  RectOf(*Row(0))->screenRect().xMin() + 2 * (280 + kSpacing));
}

// The group lays out only when something it reads changed; every such change
// between frames still moves the rows by the frame's end.
TEST_F(ScrollListTest, EveryChangeARowListSeesIsLaidOutByTheFrameEnd) {
  const float step = kRowHeight + kSpacing;
  const struct {
    const char* what;
    std::function<void()> change;
    float row2Below;  // how far Row2's top lies below Row0's top afterwards
  } cases[] = {
      {"the first row grows",
       [this] {
         RectOf(*Row(0))->SetSize({280, 2 * kRowHeight});
       },
       2 * kRowHeight + kSpacing + step},
      {"the middle row is switched off", [this] { Row(1)->SetOwnActive(false); }, step},
      {"the last row moves to the front", [this] { Row(2)->MoveToFirstSibling(); }, -step},
      {"the spacing changes", [this] { group->SetSpacing(10); }, 2 * (kRowHeight + 10)},
      {"the middle row moves to another list", [this] { Row(1)->SetParent(mask, false); }, step},
  };
  for (const auto& c : cases) {
    BuildList(3);
    host.RunFrames(2);
    c.change();
    host.RunFrames(1);
    EXPECT_FLOAT_EQ(RectOf(*Row(0))->screenRect().yMax() - RectOf(*Row(2))->screenRect().yMax(),
                    c.row2Below)
        << c.what;
    Destroy(list);
    host.RunFrames(1);
  }
}

// Runs a task once in its per-frame call, as a message handler does.
class OnceInAFrame : public Behaviour {
 public:
  std::function<void()> task;
  void OnFrame() override {
    if (auto t = std::exchange(task, nullptr)) t();
  }
};

// A page opened and filled within one frame (a press opens it and the
// answer arrives before the frame's handlers run): its group has not started
// yet, but the rows stand in place when the frame is drawn.
TEST_F(ScrollListTest, AListOpenedAndFilledInOneFrameIsLaidOutByItsEnd) {
  BuildList(0, /*hidden=*/true);
  auto* handler = scene.Create("Handler")->Add<OnceInAFrame>();
  host.RunFrames(1);
  handler->task = [this] {
    list->SetOwnActive(true);
    for (int i = 0; i < 3; ++i) AddRow(i);
  };
  host.RunFrames(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(RectOf(*Row(i))->screenRect().yMax(), 500 - i * (kRowHeight + kSpacing)) << i;
  }
}

}  // namespace
}  // namespace eng::test
