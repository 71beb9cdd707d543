#pragma once
// Turns the window's SDL events into the engine's input events: window
// pixels (origin top left) become screen pixels (origin bottom left, the
// pixel's centre); mouse buttons 0 left, 1 right, 2 middle (the host lets
// Input count the left one as touch finger 0 too); the keys the game uses
// map to eng::Key (others are ignored, as are key repeats except Backspace's);
// the wheel becomes a Wheel event at the pointer, typed text (SDL text input,
// UTF-8, so input methods work) and Ctrl+V's clipboard text become Text.
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/input.h"

namespace eng {

// One engine event with what a Wheel (notches) or Text (UTF-8) event carries.
struct WindowEvent {
  InputEvent input;
  Vector2 wheel;
  std::string text;
  // Hands it to Input (Queue, QueueWheel or QueueText).
  void Queue() const;
};

class WindowInput {
 public:
  // `screenHeight` in pixels: event coordinates are already in the screen's
  // (logical) pixels. Appends the engine events for one SDL event.
  static void Translate(const SDL_Event& event, int screenHeight, std::vector<WindowEvent>& out);
  // True when the event asks the app to end (the window closed).
  static bool IsQuit(const SDL_Event& event);
};

// The engine key for an SDL key code; Key::Unknown for the others.
Key KeyFromSdl(SDL_Keycode code);

}  // namespace eng
