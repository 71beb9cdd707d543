/*
 * Carries out UI commands against a host and reports the outcome as a DriverStatus. A target
 * string is resolved to a scene object, through the resolver or the canvas search, and the command
 * then judges the object's state or acts on it and runs one frame with Step. Condition waits go
 * through WaitFor and RunUntilBoth, which run frames until a test holds. A frame can destroy
 * objects, so a pointer found before one must be held as a Ref or looked up again afterwards. Quit
 * sets finished_, and commands that ask Running() fail from then on.
 */
#include "engine/host/driver/script_driver.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>

#include "engine/core/answer_deadline.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_selectable.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"

namespace eng {
namespace {

// How long a press waits for its target to come under the pointer.
constexpr double kSettleSeconds = 0.25;

// Uses the escapes of the script language, so a text with line breaks stays on one line of a
// message or dump: say "hi" becomes "say \"hi\"" in its quotes.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// %g keeps six significant digits and drops trailing zeros: 0.25 prints as 0.25 and 3.0 as 3.
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

std::string Point(Vector2 p) {
  return "(" + Number(p.x) + ", " + Number(p.y) + ")";
}

const char* YesNo(bool on) {
  return on ? "true" : "false";
}

// The text an object shows, for checks (`masked` tells whether `shown` hides a password).
struct ShownText {
  std::string text;   // what the widget holds
  std::string shown;  // what may be printed
};

// The order decides which text counts: an input field on the object itself, then a text widget on
// it, then one found below it. The two members can differ for an input field alone, and ExpectText
// relies on that to notice a masked value.
std::optional<ShownText> TextOf(const SceneObject& o) {
  if (const auto* field = o.Get<UiInputField>()) {
    return ShownText{field->text(), field->displayText()};
  }
  if (const auto* text = o.Get<UiText>()) return ShownText{text->text(), text->text()};
  if (const auto* text = o.FindInTree<UiText>(true)) {
    return ShownText{text->text(), text->text()};
  }
  return std::nullopt;
}

// A null ancestor gives false, as the walk ends when o runs out of parents without comparing it to
// null.
bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* o) {
  for (; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Writes the parent before its children, depth first, with full paths in place of indentation.
// Input fields print displayText(), not text(), so a masked field shows its mask.
void DumpObject(const SceneObject& o, std::ostream& out) {
  out << o.Path() << " active=" << YesNo(o.activeInTree());
  if (const auto* s = o.Get<UiSelectable>()) {
    out << " interactable=" << YesNo(s->interactable());
  }
  if (const auto* t = o.Get<UiToggle>()) out << " on=" << YesNo(t->checked());
  if (const auto* s = o.Get<UiSlider>()) out << " value=" << Number(s->value());
  if (const auto* f = o.Get<UiInputField>()) {
    out << " text=" << Quoted(f->displayText());
  } else if (const auto* t = o.Get<UiText>()) {
    out << " text=" << Quoted(t->text());
  }
  out << '\n';
  for (std::size_t i = 0; i < o.childCount(); ++i) DumpObject(*o.child(i), out);
}

}  // namespace

DriverStatus DriverStatus::Fail(std::string_view expected, std::string_view saw) {
  return {false, "expected " + std::string(expected) + ", saw " + std::string(saw)};
}

ScriptDriver::ScriptDriver(Host& host) : ScriptDriver(host, std::cout) {}

// Both references are kept, not copied, so the host and the stream must outlive the driver.
ScriptDriver::ScriptDriver(Host& host, std::ostream& out) : host_(host), out_(out) {}

void ScriptDriver::SetPanelResolver(PanelResolver resolver) {
  resolver_ = std::move(resolver);
}

// Searches the canvases in the order All gives them and returns the first match; within a canvas
// the object nearest the top wins. The canvas object itself is not compared, just what lies below
// it. Inactive objects match too, so "open" here means present in the tree, not visible.
SceneObject* ScriptDriver::FindPanelUnderCanvas(std::string_view panelType) {
  Scene* scene = Scene::CurrentOrNull();
  if (!scene) return nullptr;
  const std::string copy = std::string(panelType) + "(Clone)";
  for (UiCanvas* canvas : UiCanvas::All(*scene)) {
    std::deque<const SceneObject*> queue{&canvas->object()};
    while (!queue.empty()) {
      const SceneObject* o = queue.front();
      queue.pop_front();
      for (std::size_t i = 0; i < o->childCount(); ++i) {
        SceneObject* child = o->child(i);
        // Skipping before the push leaves out the whole subtree, so nothing inside a panel that is
        // on its way out can match either.
        if (child->destroyRequested()) continue;
        if (child->name() == panelType || child->name() == copy) return child;
        queue.push_back(child);
      }
    }
  }
  return nullptr;
}

// A set resolver replaces the canvas search entirely: when it returns null the panel counts as
// closed, with no second try.
SceneObject* ScriptDriver::OpenPanel(std::string_view panel) const {
  return resolver_ ? resolver_(panel) : FindPanelUnderCanvas(panel);
}

// Splits at the first slash after the start. "/Canvas/Panel/Tip" looks for a root named Canvas and
// then Panel/Tip below it; "Shop/List/Buy" opens panel Shop and looks for List/Buy below it. The
// result is a plain pointer, good until a frame removes the object, and why is written on failure
// alone.
SceneObject* ScriptDriver::Resolve(std::string_view target, std::string* why) const {
  auto fail = [&](std::string reason) -> SceneObject* {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  if (target.empty()) return fail("an empty target");
  if (target.front() == '/') {
    std::string_view path = target.substr(1);
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    Scene* scene = Scene::CurrentOrNull();
    for (std::size_t i = 0; scene && i < scene->rootCount(); ++i) {
      SceneObject* root = scene->root(i);
      // Several roots may share a name. One that lacks the rest of the path does not end the
      // search; the next root of that name is tried.
      if (root->name() != first || root->destroyRequested()) continue;
      if (slash == std::string_view::npos) return root;
      if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return fail("no object at " + std::string(target));
  }
  const std::size_t slash = target.find('/');
  const std::string_view panelType = target.substr(0, slash);
  SceneObject* panel = OpenPanel(panelType);
  if (!panel) return fail("no open panel " + std::string(panelType));
  if (slash == std::string_view::npos) return panel;
  if (SceneObject* found = panel->Find(target.substr(slash + 1))) return found;
  return fail("no object " + std::string(target.substr(slash + 1)) + " in " + panel->Path());
}

// On failure object is set to null, and the reason from Resolve becomes the "saw" half of the
// message.
DriverStatus ScriptDriver::Find(std::string_view target, SceneObject*& object) const {
  std::string why;
  object = Resolve(target, &why);
  if (!object) return DriverStatus::Fail("an object at " + std::string(target), why);
  return DriverStatus::Ok();
}

// Guards the commands that run frames, so that a script going on after the app has quit fails with
// a clear message instead of waiting on a host that no longer runs.
DriverStatus ScriptDriver::Running() const {
  if (finished_ || host_.quitting()) return DriverStatus::Fail("the app running", "it quit");
  return DriverStatus::Ok();
}

// The check comes before the frame, so Ok means the app was running when the frame began. A quit
// during the frame is left for the next command to report.
DriverStatus ScriptDriver::Step() {
  if (DriverStatus s = Running(); !s) return s;
  host_.Step();
  return DriverStatus::Ok();
}

// saw is called after the wait has failed, so it describes the state at the end and not at the
// start. With 0 seconds a condition that already holds still succeeds.
DriverStatus ScriptDriver::WaitFor(const std::function<bool()>& condition, double seconds,
                                   const std::string& expected,
                                   const std::function<std::string()>& saw) {
  if (!std::isfinite(seconds) || seconds < 0) {
    return DriverStatus::Fail("a time in seconds", Number(seconds));
  }
  if (DriverStatus s = Running(); !s) return s;
  if (RunUntilBoth(condition, seconds)) return DriverStatus::Ok();
  const std::string within = expected + " within " + Number(seconds) + " s";
  if (host_.quitting()) return DriverStatus::Fail(within, saw() + " when the app quit");
  return DriverStatus::Fail(within, saw());
}

// The condition is tested before the first frame, so one that already holds costs no frame. It is
// tested once more on the way out, because the frame in which the host stopped may have made it
// true.
bool ScriptDriver::RunUntilBoth(const std::function<bool()>& condition, double seconds) {
  const AnswerDeadline end(Time::Now(), seconds);
  while (!condition()) {
    if (end.Passed(Time::Now()) || !host_.Step()) return condition();
  }
  return true;
}

DriverStatus ScriptDriver::Frames(int count) {
  if (count < 0) return DriverStatus::Fail("a frame count of 0 or more", std::to_string(count));
  if (DriverStatus s = Running(); !s) return s;
  host_.RunFrames(count);
  return DriverStatus::Ok();
}

// Unlike the condition waits, this does not go through RunUntilBoth, so wall time plays no part in
// when it ends.
DriverStatus ScriptDriver::Wait(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    return DriverStatus::Fail("a time in seconds", Number(seconds));
  }
  if (DriverStatus s = Running(); !s) return s;
  // Engine time only: an unpaced run passes it as fast as frames go.
  const double end = Time::Now() + seconds;
  // Engine time is a sum of frame steps, and with a step such as 0.1, which has no exact binary
  // form, it can land a hair below end. The tolerance keeps that from costing an extra frame.
  if (host_.RunUntil([end] { return Time::Now() + kDueTolerance >= end; }, seconds))
    return DriverStatus::Ok();
  return DriverStatus::Fail(
      "the wait to end within " + Number(seconds) + " s",
      "engine time " + Number(Time::Now()) + (host_.quitting() ? " when the app quit" : ""));
}

// The panel is looked up afresh at every test, so no pointer is carried across frames. The failure
// text can be fixed, since a timeout means the last lookup found nothing.
DriverStatus ScriptDriver::WaitOpen(std::string_view panel, double seconds) {
  const std::string name(panel);
  return WaitFor([this, name] { return OpenPanel(name) != nullptr; }, seconds,
                 "panel " + name + " open", [] { return std::string("it closed"); });
}

// With the default search a panel counts as closed as soon as its destruction is requested, even
// while it is still in the tree.
DriverStatus ScriptDriver::WaitClosed(std::string_view panel, double seconds) {
  const std::string name(panel);
  return WaitFor([this, name] { return OpenPanel(name) == nullptr; }, seconds,
                 "panel " + name + " closed", [] { return std::string("it open"); });
}

// A target that does not exist yet counts as not matching, so the wait may start before its panel
// opens. The comparison is exact, including case and spaces.
DriverStatus ScriptDriver::WaitText(std::string_view target, std::string_view text,
                                    double seconds) {
  const std::string where(target), want(text);
  auto current = [this, where]() -> std::optional<ShownText> {
    const SceneObject* o = Resolve(where);
    return o ? TextOf(*o) : std::nullopt;
  };
  return WaitFor(
      [current, want] {
        auto t = current();
        return t && t->text == want;
      },
      seconds, Quoted(want) + " at " + where,
      [this, current, where] {
        std::string why;
        if (!Resolve(where, &why)) return why;
        auto t = current();
        return t ? Quoted(t->shown) : std::string("no text there");
      });
}

// A missing target is waited for like an inactive one; the failure message tells the two apart.
DriverStatus ScriptDriver::WaitActive(std::string_view target, double seconds) {
  const std::string where(target);
  return WaitFor(
      [this, where] {
        const SceneObject* o = Resolve(where);
        return o && o->activeInTree();
      },
      seconds, where + " active",
      [this, where] {
        std::string why;
        return Resolve(where, &why) ? std::string("inactive") : why;
      });
}

// Shared by Click, Type and Toggle. It checks that a press can land, gives the UI a moment to
// settle, checks again, and then sends the press at the centre of the target's rect. Ok means the
// press was sent to the target, not that the control reacted to it.
DriverStatus ScriptDriver::PressAt(std::string_view target, SceneObject& o) {
  if (!UiEvents::Installed()) {
    return DriverStatus::Fail("the UI's pointer handling installed", "none");
  }
  if (!o.activeInTree()) return DriverStatus::Fail(std::string(target) + " active", "inactive");
  if (!RectOf(o)) return DriverStatus::Fail("a rect on " + std::string(target), "none");
  // A press that cannot reach its target yet (something still over it, a
  // list's rows still moving into place) waits a moment, as a player would.
  const Ref<SceneObject> weak(&o);
  // The object that takes the press must be the target or one of its ancestors. A label inside a
  // button is therefore a fine target, as the button takes the press; a panel lying over both is
  // not.
  const auto reaches = [&weak] {
    const SceneObject* t = weak.get();
    const UiRect* r = t && t->activeInTree() ? RectOf(*t) : nullptr;
    const SceneObject* taker = r ? UiEvents::PressTarget(r->screenCenter()) : nullptr;
    return taker && IsAncestorOrSelf(taker, t);
  };
  // At 1/64 s a frame, 0.25 s is 16 frames of engine time; an unpaced run goes on until the wall
  // time has passed as well. The result is ignored because the checks below find the exact reason.
  if (!reaches()) RunUntilBoth(reaches, kSettleSeconds);
  // This must come before o is used again: the frames just run may have destroyed it, which leaves
  // the reference dangling.
  if (!weak) return DriverStatus::Fail(std::string(target) + " there", "it was removed");
  // Rect and active state are read anew, since the object may have moved or been hidden while
  // settling.
  const UiRect* rect = RectOf(o);
  if (!o.activeInTree() || !rect) {
    return DriverStatus::Fail(std::string(target) + " active", "inactive");
  }
  const Vector2 p = rect->screenCenter();
  const SceneObject* taker = UiEvents::PressTarget(p);
  if (!IsAncestorOrSelf(taker, &o) || !taker) {
    return DriverStatus::Fail("the press at " + Point(p) + " to reach " + std::string(target),
                              taker ? taker->Path() : "nothing there");
  }
  // Down and up are queued together at one point, so a single frame handles the whole click.
  Input::Queue({InputEvent::Kind::MouseDown, eng::Key::Unknown, 0, p});
  Input::Queue({InputEvent::Kind::MouseUp, eng::Key::Unknown, 0, p});
  return Step();
}

DriverStatus ScriptDriver::Click(std::string_view target) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  return PressAt(target, *o);
}

DriverStatus ScriptDriver::Type(std::string_view target, std::string_view text) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  auto* field = o->Get<UiInputField>();
  if (!field) return DriverStatus::Fail("an input field at " + std::string(target), "none");
  // An inactive field is let through here, so that PressAt reports it as inactive instead of not
  // interactable.
  if (o->activeInTree() && !field->IsInteractive()) {
    return DriverStatus::Fail(std::string(target) + " interactable", "not interactable");
  }
  // Pressing runs at least one frame, after which the raw field pointer may no longer be valid.
  const Ref<UiInputField> pressed(field);
  if (DriverStatus s = PressAt(target, *o); !s) return s;
  // The press may have closed or replaced the field.
  if (!pressed || !Resolve(target) || Resolve(target)->Get<UiInputField>() != pressed) {
    return DriverStatus::Fail("the input field " + std::string(target), "it gone after the press");
  }
  // The player's way: Backspace over what the field holds, then the text as typed.
  const std::size_t held = DecodeUtf8(pressed->text()).size();
  for (std::size_t i = 0; i < held; ++i) {
    Input::Queue({InputEvent::Kind::KeyDown, eng::Key::Backspace, 0, {}});
    Input::Queue({InputEvent::Kind::KeyUp, eng::Key::Backspace, 0, {}});
  }
  if (!text.empty()) Input::QueueText(std::string(text));
  if (DriverStatus s = Step(); !s) return s;
  // Compares with what the field really holds, so a field that drops or changes some of the typed
  // characters makes the command fail.
  if (pressed && pressed->text() == text) return DriverStatus::Ok();
  const bool masked = pressed && pressed->password();
  return DriverStatus::Fail(masked ? "the typed password" : "the field to hold " + Quoted(text),
                            !pressed ? "it gone" : Quoted(pressed->displayText()));
}

DriverStatus ScriptDriver::Toggle(std::string_view target, bool on) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  auto* toggle = o->Get<UiToggle>();
  if (!toggle) return DriverStatus::Fail("a toggle at " + std::string(target), "none");
  // Already in the wanted state: no press is sent and the toggle need not be active or reachable,
  // but one frame still runs, as for other input commands.
  if (toggle->checked() == on) return Step();
  if (DriverStatus s = PressAt(target, *o); !s) return s;
  // The press may have closed the panel or rebuilt its contents, so the toggle is resolved again
  // by name instead of using the old pointer.
  toggle = Resolve(target) ? Resolve(target)->Get<UiToggle>() : nullptr;
  if (toggle && toggle->checked() == on) return DriverStatus::Ok();
  const std::string saw = !toggle ? "it gone"
                          : toggle->interactable()
                              ? (on ? "off" : "on")
                              : (on ? "off (not interactable)" : "on (not interactable)");
  return DriverStatus::Fail(std::string(target) + (on ? " on" : " off"), saw);
}

// Sets the value directly instead of dragging the handle. No pointer path vets the target, so the
// active and interactable checks are made here.
DriverStatus ScriptDriver::Slide(std::string_view target, float value) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  auto* slider = o->Get<UiSlider>();
  if (!slider) return DriverStatus::Fail("a slider at " + std::string(target), "none");
  if (!o->activeInTree()) return DriverStatus::Fail(std::string(target) + " active", "inactive");
  if (!slider->IsInteractive()) {
    return DriverStatus::Fail(std::string(target) + " interactable", "not interactable");
  }
  // Sorted because a slider may have its minimum above its maximum; from 10 to 0 still accepts 4.
  const float lo = std::min(slider->minValue(), slider->maxValue());
  const float hi = std::max(slider->minValue(), slider->maxValue());
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused.
  if (!(value >= lo && value <= hi)) {
    return DriverStatus::Fail("a value from " + Number(lo) + " to " + Number(hi), Number(value));
  }
  slider->SetValue(value);
  return Step();
}

// Ok means the turn was queued at the target's centre and a frame was run; whether anything
// scrolled is for a later expect command to check.
DriverStatus ScriptDriver::Wheel(std::string_view target, float notches) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  if (!o->activeInTree()) return DriverStatus::Fail(std::string(target) + " active", "inactive");
  const UiRect* rect = RectOf(*o);
  if (!rect) return DriverStatus::Fail("a rect on " + std::string(target), "none");
  Input::QueueWheel(rect->screenCenter(), {0, notches});
  return Step();
}

// Inside this class the plain name Key means this method, hence eng::Key for the type. Press and
// release fall in the same frame, so a key cannot be held across frames with this command.
DriverStatus ScriptDriver::Key(std::string_view name) {
  const eng::Key key = KeyFromName(name);
  if (key == eng::Key::Unknown) {
    return DriverStatus::Fail(
        "a key name (Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right, A, D, S, W)",
        std::string(name));
  }
  if (DriverStatus s = Running(); !s) return s;
  Input::Queue({InputEvent::Kind::KeyDown, key, 0, {}});
  Input::Queue({InputEvent::Kind::KeyUp, key, 0, {}});
  return Step();
}

// Takes raw coordinates and no target. Every touch command runs its own frame, so a swipe is a
// down, some moves and an up with the same id, spread over as many frames.
DriverStatus ScriptDriver::TouchDown(int id, float x, float y) {
  if (DriverStatus s = Running(); !s) return s;
  Input::Queue({InputEvent::Kind::TouchDown, eng::Key::Unknown, id, {x, y}});
  return Step();
}

DriverStatus ScriptDriver::TouchMove(int id, float x, float y) {
  if (DriverStatus s = Running(); !s) return s;
  Input::Queue({InputEvent::Kind::TouchMove, eng::Key::Unknown, id, {x, y}});
  return Step();
}

// A release carries no position of its own; the id tells which touch ends.
DriverStatus ScriptDriver::TouchUp(int id) {
  if (DriverStatus s = Running(); !s) return s;
  Input::Queue({InputEvent::Kind::TouchUp, eng::Key::Unknown, id, {}});
  return Step();
}

// Separate from MouseUp, so that a press can be held over other commands between the two; Click
// sends both in one frame.
DriverStatus ScriptDriver::MouseDown(float x, float y) {
  if (DriverStatus s = Running(); !s) return s;
  Input::Queue({InputEvent::Kind::MouseDown, eng::Key::Unknown, 0, {x, y}});
  return Step();
}

DriverStatus ScriptDriver::MouseUp(float x, float y) {
  if (DriverStatus s = Running(); !s) return s;
  Input::Queue({InputEvent::Kind::MouseUp, eng::Key::Unknown, 0, {x, y}});
  return Step();
}

// Judges the present state without running a frame. Use WaitOpen when the panel may need time to
// appear.
DriverStatus ScriptDriver::ExpectOpen(std::string_view panel) {
  if (OpenPanel(panel)) return DriverStatus::Ok();
  return DriverStatus::Fail("panel " + std::string(panel) + " open", "it closed");
}

DriverStatus ScriptDriver::ExpectClosed(std::string_view panel) {
  if (!OpenPanel(panel)) return DriverStatus::Ok();
  return DriverStatus::Fail("panel " + std::string(panel) + " closed", "it open");
}

DriverStatus ScriptDriver::ExpectText(std::string_view target, std::string_view text) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  const auto shown = TextOf(*o);
  if (!shown) return DriverStatus::Fail("a text at " + std::string(target), "none");
  if (shown->text == text) return DriverStatus::Ok();
  // A password is never printed: the failure shows what the field displays.
  const bool masked = shown->text != shown->shown;
  return DriverStatus::Fail(masked ? "the typed password" : Quoted(text), Quoted(shown->shown));
}

// The target must exist even when false is expected: a missing object fails in Find and does not
// count as inactive.
DriverStatus ScriptDriver::ExpectActive(std::string_view target, bool active) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  if (o->activeInTree() == active) return DriverStatus::Ok();
  return DriverStatus::Fail(active ? "active" : "inactive", active ? "inactive" : "active");
}

// Reads the control's own interactable() flag, where Type and Slide ask IsInteractive().
DriverStatus ScriptDriver::ExpectInteractable(std::string_view target, bool interactable) {
  SceneObject* o = nullptr;
  if (DriverStatus s = Find(target, o); !s) return s;
  const auto* control = o->Get<UiSelectable>();
  if (!control) {
    return DriverStatus::Fail("a button, toggle, slider or input field at " + std::string(target),
                              "none");
  }
  if (control->interactable() == interactable) return DriverStatus::Ok();
  return DriverStatus::Fail(interactable ? "interactable" : "not interactable",
                            interactable ? "not interactable" : "interactable");
}

DriverStatus ScriptDriver::ExpectLog(std::string_view text) {
  if (Log::Contains(text)) return DriverStatus::Ok();
  return DriverStatus::Fail("a log line with " + Quoted(text), "none");
}

// The callback is queued, not called from here, and the frame that follows gives the host the
// chance to deliver it.
DriverStatus ScriptDriver::AndroidCallback(const std::string& object, const std::string& method,
                                           const std::string& arg) {
  if (DriverStatus s = Running(); !s) return s;
  AndroidBridge::QueueCallback(object, method, arg);
  return Step();
}

std::string ScriptDriver::DumpTree(const SceneObject& root) {
  std::ostringstream out;
  DumpObject(root, out);
  return out.str();
}

DriverStatus ScriptDriver::Dump(std::string_view panel) {
  if (!panel.empty()) {
    SceneObject* p = OpenPanel(panel);
    if (!p) return DriverStatus::Fail("panel " + std::string(panel) + " open", "it closed");
    out_ << DumpTree(*p);
    return DriverStatus::Ok();
  }
  Scene* scene = Scene::CurrentOrNull();
  // No scene gives an empty list, so it fails the same way as a scene without a canvas.
  const auto canvases = scene ? UiCanvas::All(*scene) : std::vector<UiCanvas*>{};
  if (canvases.empty()) return DriverStatus::Fail("a canvas", "none");
  for (const UiCanvas* c : canvases) out_ << DumpTree(c->object());
  out_.flush();
  return DriverStatus::Ok();
}

// The driver cannot draw by itself, so without a hook the command fails. A hook that fails without
// a reason is reported as "a failure".
DriverStatus ScriptDriver::Screenshot(const std::string& file) {
  if (!screenshot_) {
    return DriverStatus::Fail("a frame buffer to save (the renderer's screenshot hook)",
                              "no hook set");
  }
  std::string error;
  if (screenshot_(file, error)) return DriverStatus::Ok();
  return DriverStatus::Fail("a screenshot written to " + file, error.empty() ? "a failure" : error);
}

// Returns Ok so that a script ending in quit counts as a success. finished_ makes Running() refuse
// later commands whatever the host then reports.
DriverStatus ScriptDriver::Quit() {
  App::Quit();
  host_.Finish();
  finished_ = true;
  return DriverStatus::Ok();
}

}  // namespace eng
