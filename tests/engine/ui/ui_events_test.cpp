// Pointer events: presses go to the topmost element's handler, the up to the
// element that got the down, clicks need down and up on the same interactive
// element, and the selection follows the last press.
#include <string>
#include <vector>

#include "engine/ui/ui_pointer_listener.h"
#include "engine/ui/ui_text.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

class UiEventsTest : public UiFixture {
 protected:
  // A pointer listener that writes "<name>:<event>@x,y" into `log`.
  UiPointerListener* Listen(SceneObject* o) {
    auto* l = o->Add<UiPointerListener>();
    const std::string name = o->name();
    auto note = [this, name](const char* what) {
      return [this, name, what](const PointerEvent& e) {
        log.push_back(name + ":" + what + "@" + std::to_string(static_cast<int>(e.position.x)) +
                      "," + std::to_string(static_cast<int>(e.position.y)));
      };
    };
    l->AddDownListener(note("down"));
    l->AddDragListener(note("drag"));
    l->AddUpListener(note("up"));
    l->AddClickListener(note("click"));
    return l;
  }
  std::vector<std::string> log;
};

TEST_F(UiEventsTest, UpReachesThePressedElementAlsoWhenReleasedOutside) {
  SceneObject* boost = Element("AddSpeedBtn", {100, 100}, {80, 80});
  boost->Add<UiImage>();
  Listen(boost);
  SceneObject* other = Element("Other", {500, 100}, {80, 80});
  other->Add<UiImage>();
  Listen(other);

  MouseDown({100, 100});
  host.RunFrames(1);
  EXPECT_EQ(UiEvents::Pressed(kMousePointer), boost);
  MouseMove({300, 120});
  MouseUp({500, 100});  // released over another element
  host.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"AddSpeedBtn:down@100,100", "AddSpeedBtn:drag@300,120",
                                           "AddSpeedBtn:up@500,100"}));
  EXPECT_EQ(UiEvents::Pressed(kMousePointer), nullptr);
}

TEST_F(UiEventsTest, ClickNeedsDownAndUpOnTheSameInteractiveButton) {
  UiButton* ok = Button("AffirmBtn", {300, 300});
  int clicks = 0;
  ok->AddClickListener([&] { ++clicks; });
  Tap({300, 300});
  EXPECT_EQ(clicks, 1);
  MouseDown({300, 300});
  MouseUp({700, 500});  // slid off before release
  host.RunFrames(1);
  EXPECT_EQ(clicks, 1);
  // A label on the button passes its press on to the button.
  Element("Text", {300, 300}, {100, 40}, &ok->object())->Add<UiText>()->SetText("确定");
  Tap({330, 310});
  EXPECT_EQ(clicks, 2);
  ok->RemoveAllClickListeners();
  Tap({300, 300});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventsTest, InactiveOrNonInteractableButtonsDoNothing) {
  // A panel behind the buttons that would see any press that falls through.
  SceneObject* back = Element("Back", {400, 300}, {800, 600});
  back->Add<UiImage>();
  Listen(back);
  UiButton* hidden = Button("Hidden", {200, 300});
  UiButton* greyed = Button("Greyed", {600, 300});
  int clicks = 0;
  hidden->AddClickListener([&] { ++clicks; });
  greyed->AddClickListener([&] { ++clicks; });
  hidden->object().SetOwnActive(false);
  greyed->SetInteractable(false);

  Tap({200, 300});  // falls through to the panel behind
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"Back:down@200,300", "Back:up@200,300",
                                           "Back:click@200,300"}));
  log.clear();
  Tap({600, 300});  // taken by the greyed button, which ignores it
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(UiEvents::currentSelection(), nullptr);

  // A disabled button component, or its parent switched off, does the same.
  greyed->SetInteractable(true);
  greyed->SetEnabled(false);
  Tap({600, 300});
  EXPECT_EQ(clicks, 0);
  greyed->SetEnabled(true);
  back->SetOwnActive(false);  // the button lives under the canvas, not under Back
  Tap({600, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, PressOnAChildGoesToTheChildsHandlerNotTheParents) {
  // The virtual stick: an area with a stick inside it.
  SceneObject* area = Element("VirtualControlBorder", {200, 200}, {400, 400});
  area->Add<UiImage>();
  Listen(area);
  SceneObject* stick = Element("VirtualControl", {200, 200}, {100, 100}, area);
  stick->Add<UiImage>();
  Listen(stick);
  SceneObject* handle = Element("VirtualHandle", {200, 200}, {40, 40}, stick);
  handle->Add<UiImage>();  // no handler: the stick takes its presses

  Tap({205, 195});
  Tap({350, 350});
  EXPECT_EQ(log, (std::vector<std::string>{
                     "VirtualControl:down@205,195", "VirtualControl:up@205,195",
                     "VirtualControl:click@205,195", "VirtualControlBorder:down@350,350",
                     "VirtualControlBorder:up@350,350", "VirtualControlBorder:click@350,350"}));
}

TEST_F(UiEventsTest, TouchesArePointersOfTheirOwn) {
  SceneObject* stick = Element("Stick", {100, 100}, {100, 100});
  stick->Add<UiImage>();
  Listen(stick);
  UiButton* fire = Button("GunBtn", {700, 100});
  int shots = 0;
  fire->AddClickListener([&] { ++shots; });

  Input::Queue({InputEvent::Kind::TouchDown, Key::Unknown, 3, {100, 100}});
  Input::Queue({InputEvent::Kind::TouchDown, Key::Unknown, 5, {700, 100}});
  host.RunFrames(1);
  Input::Queue({InputEvent::Kind::TouchMove, Key::Unknown, 3, {130, 90}});
  Input::Queue({InputEvent::Kind::TouchUp, Key::Unknown, 5, {}});
  host.RunFrames(1);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(UiEvents::Pressed(3), stick);
  Input::Queue({InputEvent::Kind::TouchUp, Key::Unknown, 3, {}});
  host.RunFrames(1);
  // The finger lifts where it last moved to, still on the stick.
  EXPECT_EQ(log, (std::vector<std::string>{"Stick:down@100,100", "Stick:drag@130,90",
                                           "Stick:up@130,90", "Stick:click@130,90"}));
  // Other mouse buttons are no pointers.
  Input::Queue({InputEvent::Kind::MouseDown, Key::Unknown, 1, {700, 100}});
  Input::Queue({InputEvent::Kind::MouseUp, Key::Unknown, 1, {700, 100}});
  host.RunFrames(1);
  EXPECT_EQ(shots, 1);
}

TEST_F(UiEventsTest, SelectionFollowsTheLastPress) {
  UiButton* a = Button("A", {200, 300});
  Tap({200, 300});
  EXPECT_EQ(UiEvents::currentSelection(), a);
  Tap({600, 100});  // empty screen
  EXPECT_EQ(UiEvents::currentSelection(), nullptr);
  Tap({200, 300});
  Destroy(&a->object());
  host.RunFrames(1);
  EXPECT_EQ(UiEvents::currentSelection(), nullptr);
}

TEST_F(UiEventsTest, ListenerThatThrowsIsLoggedAndTheOthersRun) {
  UiButton* b = Button("B", {200, 300});
  int after = 0;
  b->AddClickListener([] { throw std::runtime_error("boom"); });
  b->AddClickListener([&] { ++after; });
  Tap({200, 300});
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
}

TEST_F(UiEventsTest, InstallingTwiceOnOneLoopHandlesEachPressOnce) {
  UiEvents::Install(host.loop());
  UiButton* b = Button("B", {200, 300});
  int clicks = 0;
  b->AddClickListener([&] { ++clicks; });
  Tap({200, 300});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace eng::test
