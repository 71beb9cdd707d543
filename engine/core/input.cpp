/*
 * Turns queued raw events into per-frame key, mouse and touch state held in one function-local
 * State. The Queue functions only append; BeginFrame swaps the queue in as the current frame and
 * replays it in order, and the query methods read the result. Wheel and text data travel in a
 * vector beside the events, linked by index, so both vectors must be filled, swapped and cleared
 * together.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <array>
#include <string>

namespace eng {
namespace {

// Sizes the key arrays by the last enumerator, so a key added to Key after W must take its place
// here, or Index would run past the arrays.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::W) + 1;
constexpr int kMouseButtons = 3;

// What a Wheel or Text event carries; the event's `button` is its index.
struct Payload {
  Vector2 wheel;
  std::string text;
};

struct State {
  std::vector<InputEvent> queued;
  std::vector<InputEvent> frame;
  std::vector<Payload> queuedPayloads;
  std::vector<Payload> framePayloads;
  std::array<bool, kKeyCount> held{}, down{}, up{};
  std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
  Vector2 mouse;
  std::vector<Touch> touches;
};

State& TheState() {
  static State state;
  return state;
}

// Kept outside State, because Reset replaces the whole State and this setting has to survive that.
bool& MouseAsTouch() {
  static bool on = false;
  return on;
}

// Drops an existing entry of the same finger first, so a finger has at most one entry. A finger
// that lifts and lands again within one frame therefore shows only the new Down, placed at the end
// of the list.
void TouchDown(State& s, int finger, Vector2 position) {
  std::erase_if(s.touches, [&](const Touch& t) { return t.finger == finger; });
  s.touches.push_back({finger, position, {}, TouchState::Down});
}

// Adds up the steps of one frame: a finger going from x 10 to 13 to 18 ends with moved.x = 3 + 5 =
// 8. A finger that is not in the list is ignored.
void TouchMove(State& s, int finger, Vector2 position) {
  for (Touch& t : s.touches) {
    if (t.finger != finger) continue;
    t.moved = t.moved + (position - t.position);
    t.position = position;
    // A touch that lands and moves in the same frame stays Down, so readers of the phase still see
    // the landing.
    if (t.phase != TouchState::Down) t.phase = TouchState::Moved;
  }
}

// Only marks the touch; the entry stays readable for this frame and the next BeginFrame removes
// it.
void TouchUp(State& s, int finger) {
  for (Touch& t : s.touches) {
    if (t.finger == finger) t.phase = TouchState::Up;
  }
}

// Not range checked: the key must be one of the enumerators. Unknown is valid and uses slot 0.
std::size_t Index(Key key) {
  return static_cast<std::size_t>(key);
}
bool ValidButton(int b) {
  return b >= 0 && b < kMouseButtons;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kNames[] = {{"Escape", Key::Escape},
                                                                {"Return", Key::Return},
                                                                {"Space", Key::Space},
                                                                {"Backspace", Key::Backspace},
                                                                {"Tab", Key::Tab},
                                                                {"Up", Key::Up},
                                                                {"Down", Key::Down},
                                                                {"Left", Key::Left},
                                                                {"Right", Key::Right},
                                                                {"A", Key::A},
                                                                {"D", Key::D},
                                                                {"S", Key::S},
                                                                {"W", Key::W}};
  for (const auto& [n, k] : kNames) {
    if (n == name) return k;
  }
  return Key::Unknown;
}

bool Input::KeyPressed(Key key) {
  return TheState().down[Index(key)];
}
bool Input::KeyHeld(Key key) {
  return TheState().held[Index(key)];
}
bool Input::KeyReleased(Key key) {
  return TheState().up[Index(key)];
}

bool Input::ButtonPressed(int b) {
  return ValidButton(b) && TheState().mouseDown[b];
}
bool Input::ButtonHeld(int b) {
  return ValidButton(b) && TheState().mouseHeld[b];
}
bool Input::ButtonReleased(int b) {
  return ValidButton(b) && TheState().mouseUp[b];
}
Vector2 Input::PointerPosition() {
  return TheState().mouse;
}

int Input::TouchCount() {
  return static_cast<int>(TheState().touches.size());
}
Touch Input::TouchAt(int index) {
  const auto& touches = TheState().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<std::size_t>(index)];
}

const std::vector<InputEvent>& Input::FrameEvents() {
  return TheState().frame;
}

void Input::Queue(const InputEvent& event) {
  // Wheel and Text events need their data: QueueWheel and QueueText.
  if (event.kind == InputEvent::Kind::Wheel || event.kind == InputEvent::Kind::Text) return;
  TheState().queued.push_back(event);
}

void Input::QueueWheel(Vector2 position, Vector2 notches) {
  State& s = TheState();
  // The payload's index is taken before the payload is pushed, so the first one queued for a frame
  // gets 0 and the next 1, whether wheel or text.
  s.queued.push_back(
      {InputEvent::Kind::Wheel, Key::Unknown, int(s.queuedPayloads.size()), position});
  s.queuedPayloads.push_back({notches, {}});
}

void Input::QueueText(std::string utf8) {
  State& s = TheState();
  s.queued.push_back({InputEvent::Kind::Text, Key::Unknown, int(s.queuedPayloads.size()), {}});
  s.queuedPayloads.push_back({{}, std::move(utf8)});
}

namespace {
// Looks only in the current frame's payloads, so the event must come from the current FrameEvents;
// an event kept from an earlier frame could match another event's data. Null for other kinds and
// for an index out of range.
const Payload* PayloadOf(const InputEvent& e) {
  if (e.kind != InputEvent::Kind::Wheel && e.kind != InputEvent::Kind::Text) return nullptr;
  const auto& payloads = TheState().framePayloads;
  if (e.button < 0 || std::size_t(e.button) >= payloads.size()) return nullptr;
  return &payloads[std::size_t(e.button)];
}
}  // namespace

Vector2 Input::WheelOf(const InputEvent& event) {
  const Payload* p = PayloadOf(event);
  return p ? p->wheel : Vector2{};
}

const std::string& Input::TextOf(const InputEvent& event) {
  // Static, so that the returned reference stays valid when there is no text. A reference to real
  // text lasts only until the next BeginFrame or Reset.
  static const std::string kNone;
  const Payload* p = PayloadOf(event);
  return p ? p->text : kNone;
}

void Input::SetMouseAsTouch(bool on) {
  MouseAsTouch() = on;
}

// The pressed and released flags last one frame and are cleared first, while the held flags carry
// over.
void Input::BeginFrame() {
  State& s = TheState();
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  // Touches that ended last frame are gone; the rest stand still unless moved.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchState::Up || t.phase == TouchState::Cancelled;
  });
  for (Touch& t : s.touches) {
    t.phase = TouchState::Held;
    t.moved = {};
  }
  s.frame.clear();
  // Swapping after the clear leaves the queue empty and lets the two vectors trade their storage
  // back and forth instead of allocating each frame.
  s.frame.swap(s.queued);
  s.framePayloads.clear();
  s.framePayloads.swap(s.queuedPayloads);
  for (const InputEvent& e : s.frame) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown:
        // A repeated KeyDown for a key already held does not count as a new press. A down and up
        // within one frame sets both the pressed and released flags and leaves the key not held.
        if (!s.held[Index(e.key)]) s.down[Index(e.key)] = true;
        s.held[Index(e.key)] = true;
        break;
      case InputEvent::Kind::KeyUp:
        if (s.held[Index(e.key)]) s.up[Index(e.key)] = true;
        s.held[Index(e.key)] = false;
        break;
      case InputEvent::Kind::MouseDown:
        s.mouse = e.position;
        if (ValidButton(e.button)) {
          // Tested before mouseHeld is set below, so a second down without an up between does not
          // restart the touch.
          if (e.button == 0 && MouseAsTouch() && !s.mouseHeld[0]) TouchDown(s, 0, e.position);
          s.mouseDown[e.button] = true;
          s.mouseHeld[e.button] = true;
        }
        break;
      case InputEvent::Kind::MouseUp:
        s.mouse = e.position;
        if (ValidButton(e.button)) {
          if (e.button == 0 && MouseAsTouch() && s.mouseHeld[0]) {
            // The move comes before the up because TouchMove would overwrite the Up phase with
            // Moved, and the release position still has to count in the touch's movement.
            TouchMove(s, 0, e.position);
            TouchUp(s, 0);
          }
          s.mouseUp[e.button] = true;
          s.mouseHeld[e.button] = false;
        }
        break;
      case InputEvent::Kind::MouseMove:
        s.mouse = e.position;
        if (MouseAsTouch() && s.mouseHeld[0]) TouchMove(s, 0, e.position);
        break;
      case InputEvent::Kind::TouchDown:
        TouchDown(s, e.button, e.position);
        break;
      case InputEvent::Kind::TouchMove:
        TouchMove(s, e.button, e.position);
        break;
      case InputEvent::Kind::TouchUp:
        TouchUp(s, e.button);
        break;
      case InputEvent::Kind::Wheel:
      case InputEvent::Kind::Text:
        break;  // read by the UI from the frame's events
    }
  }
}

void Input::Reset() {
  // Also discards events queued but not yet applied, along with their payloads.
  TheState() = State{};
}

}  // namespace eng
