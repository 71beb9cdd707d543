#pragma once
// Keyboard, mouse and touch state for the current frame. Hosts and the script
// driver queue raw events at any time on the main thread; the frame loop's
// input step applies them, so the state is constant through the frame. The UI
// reads this frame's events in order (FrameEvents) for pointer handling.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"

namespace eng {

enum class Key {
  Unknown,
  Escape,
  Return,
  Space,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  A,
  D,
  S,
  W
};

// "Escape", "Return", "Space", ... (the enumerator's name); Unknown otherwise.
Key KeyFromName(std::string_view name);

enum class TouchState { Down, Moved, Held, Up, Cancelled };

struct Touch {
  int finger = 0;
  Vector2 position;  // screen pixels, origin bottom left
  Vector2 moved;
  TouchState phase = TouchState::Down;
};

// Wheel and Text events carry their data beside the event (QueueWheel,
// QueueText; read back with WheelOf, TextOf): a wheel turn at the pointer's
// `position`, or typed or pasted UTF-8 for the selected input field (never
// logged: it may be a password).
struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    Wheel,
    Text
  };
  Kind kind;
  Key key = Key::Unknown;
  int button = 0;  // mouse button, or finger id for touches
  Vector2 position;
};

class Input {
 public:
  static bool KeyPressed(Key key);   // went down this frame
  static bool KeyHeld(Key key);      // held
  static bool KeyReleased(Key key);  // went up this frame

  static bool ButtonPressed(int button);
  static bool ButtonHeld(int button);
  static bool ButtonReleased(int button);
  static Vector2 PointerPosition();

  static int TouchCount();
  static Touch TouchAt(int index);

  // This frame's raw events, in the order they were queued.
  static const std::vector<InputEvent>& FrameEvents();

  // A frame event's wheel notches (x right, y away from the player) and
  // typed text; zero and empty for other events.
  static Vector2 WheelOf(const InputEvent& event);
  static const std::string& TextOf(const InputEvent& event);

  // Host side.
  static void Queue(const InputEvent& event);
  static void QueueWheel(Vector2 position, Vector2 notches);
  static void QueueText(std::string utf8);
  // When on, the primary mouse button also counts as touch finger 0 in the
  // touch state (down, moves while held, up), as on a device whose touches
  // drive the mouse; the frame's events keep only the mouse events, so the UI
  // sees one pointer. Off by default; Reset leaves it as it is.
  static void SetMouseAsTouch(bool on);
  // The frame loop's input step: this frame's state from the queued events.
  static void BeginFrame();
  static void Reset();
};

}  // namespace eng
