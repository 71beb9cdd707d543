// The window's events as engine input: coordinates flipped to the screen's
// bottom-left origin, buttons and keys mapped, repeats and unknown keys
// dropped, and the left mouse button counted as touch 0 without a second
// pointer event for the UI.
#include "engine/host/window/window_input.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace eng {
namespace {

// SDL_Event is a union, so only the member that belongs to the type is filled: motion for
// SDL_MOUSEMOTION, where button is ignored, otherwise button. The fields not set here stay zero.
SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// With repeat set, the event looks like the ones SDL sends while a key is held down; the default
// is a fresh press or a release.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The second argument of Translate is the window height. A pixel is reported at its centre, so
// with height 100 the row y = 0 becomes 100 - 0 - 0.5 = 99.5, row 99 becomes 0.5, and x = 10
// becomes 10.5.
TEST(WindowInputTest, MouseEventsBecomeScreenPixelsFromTheBottomLeft) {
  std::vector<WindowEvent> out;
  WindowInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0), 100, out);
  WindowInput::Translate(Mouse(SDL_MOUSEMOTION, 0, 12, 99), 100, out);
  WindowInput::Translate(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 50), 100, out);
  WindowInput::Translate(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 3, 50), 100, out);  // dropped
  // An ASSERT, since the lines below index out and must not run on a shorter vector.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].input.kind, InputEvent::Kind::MouseDown);
  EXPECT_EQ(out[0].input.button, 0);
  EXPECT_EQ(out[0].input.position, (Vector2{10.5f, 99.5f}));  // the top row is the highest line
  EXPECT_EQ(out[1].input.kind, InputEvent::Kind::MouseMove);
  EXPECT_EQ(out[1].input.position, (Vector2{12.5f, 0.5f}));
  EXPECT_EQ(out[2].input.kind, InputEvent::Kind::MouseUp);
  // SDL numbers the right button 3 and the left one 1, while the engine uses 1 and 0, so the
  // mapping is more than subtracting one.
  EXPECT_EQ(out[2].input.button, 1);
}

TEST(WindowInputTest, GameKeysMapAndOthersAndRepeatsAreDropped) {
  // Several SDL keys may share one engine key, as Return and the keypad's Enter do. F5 stands for
  // the keys without a mapping, which give Key::Unknown.
  const std::pair<SDL_Keycode, Key> table[] = {
      {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
      {SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return},
      {SDLK_SPACE, Key::Space},   {SDLK_BACKSPACE, Key::Backspace},
      {SDLK_TAB, Key::Tab},       {SDLK_UP, Key::Up},
      {SDLK_DOWN, Key::Down},     {SDLK_LEFT, Key::Left},
      {SDLK_RIGHT, Key::Right},   {SDLK_a, Key::A},
      {SDLK_d, Key::D},           {SDLK_s, Key::S},
      {SDLK_w, Key::W},           {SDLK_F5, Key::Unknown}};
  for (const auto& [sdl, key] : table) EXPECT_EQ(KeyFromSdl(sdl), key) << sdl;
  std::vector<WindowEvent> out;
  WindowInput::Translate(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), 100, out);
  // The repeat and the unmapped F5 add nothing to out, so four calls leave two events, the press
  // and the release of Escape.
  WindowInput::Translate(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true), 100, out);
  WindowInput::Translate(KeyEvent(SDL_KEYDOWN, SDLK_F5), 100, out);
  WindowInput::Translate(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), 100, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].input.kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(out[0].input.key, Key::Escape);
  EXPECT_EQ(out[1].input.kind, InputEvent::Kind::KeyUp);
}

TEST(WindowInputTest, ClosingTheWindowIsAQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // Has the same type as close, so IsQuit must look at window.event as well as the type to tell
  // them apart.
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_RESIZED;
  EXPECT_TRUE(WindowInput::IsQuit(quit));
  EXPECT_TRUE(WindowInput::IsQuit(close));
  EXPECT_FALSE(WindowInput::IsQuit(resize));
}

TEST(WindowInputTest, LeftButtonCountsAsTouchZeroOnlyInTheTouchState) {
  // Input keeps its state in statics that outlive a test, so it is reset here and again at the
  // end, which also clears what the test left behind.
  Input::Reset();
  Input::SetMouseAsTouch(true);
  using Kind = InputEvent::Kind;
  Input::Queue({Kind::MouseDown, Key::Unknown, 0, {10, 20}});
  // Queued events show in the touch and button state once BeginFrame has run, so each step queues
  // first, then begins a frame, then reads.
  Input::BeginFrame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::TouchAt(0).finger, 0);
  EXPECT_EQ(Input::TouchAt(0).phase, TouchState::Down);
  EXPECT_EQ(Input::TouchAt(0).position, (Vector2{10, 20}));
  EXPECT_TRUE(Input::ButtonPressed(0));
  EXPECT_EQ(Input::FrameEvents().size(), 1u);  // the UI sees one pointer
  Input::Queue({Kind::MouseMove, Key::Unknown, 0, {15, 22}});
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchAt(0).phase, TouchState::Moved);
  // The move is the difference between the two positions: (15, 22) - (10, 20) = (5, 2).
  EXPECT_EQ(Input::TouchAt(0).moved, (Vector2{5, 2}));
  // A frame without events keeps the touch alive and turns Moved into Held.
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchAt(0).phase, TouchState::Held);
  Input::Queue({Kind::MouseUp, Key::Unknown, 0, {16, 22}});
  Input::BeginFrame();
  // The released touch stays listed for this one frame, with the position of the release, so a
  // reader can see the Up phase; the next BeginFrame removes it.
  EXPECT_EQ(Input::TouchAt(0).phase, TouchState::Up);
  EXPECT_EQ(Input::TouchAt(0).position, (Vector2{16, 22}));
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  // Other buttons and plain moves make no touch; with the switch off neither does the left one.
  Input::Queue({Kind::MouseMove, Key::Unknown, 0, {1, 1}});
  // Button 1 is the right one; it and the move before it arrive with no left press active.
  Input::Queue({Kind::MouseDown, Key::Unknown, 1, {1, 1}});
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::SetMouseAsTouch(false);
  Input::Queue({Kind::MouseDown, Key::Unknown, 0, {1, 1}});
  Input::BeginFrame();
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::Reset();
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The wheel at the pointer, typed text whole, and Backspace's repeats (a held
// Backspace keeps deleting) reach Input with their data.
TEST(WindowInputTest, WheelTextAndBackspaceRepeatsReachInputWithTheirData) {
  Input::Reset();
  std::vector<WindowEvent> out;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = -2;
  wheel.wheel.mouseX = 10;
  wheel.wheel.mouseY = 0;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // Copied after the fields are set, so the two events differ only in direction. A flipped wheel
  // has its sign reversed, and the same -2 must arrive as 2.
  SDL_Event flipped = wheel;
  flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL's text field is a fixed array, and snprintf bounds the copy and ends it with a zero. Each
  // character takes several bytes in UTF-8, so the text must pass through uncut.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "飞鹰");
  WindowInput::Translate(wheel, 100, out);
  WindowInput::Translate(flipped, 100, out);
  WindowInput::Translate(text, 100, out);
  WindowInput::Translate(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true), 100, out);
  ASSERT_EQ(out.size(), 4u);
  // Queue hands over each event together with its wheel or text data, which WheelOf and TextOf
  // then find from the events of the frame.
  for (const WindowEvent& e : out) e.Queue();
  Input::BeginFrame();
  const auto& events = Input::FrameEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::Wheel);
  EXPECT_EQ(events[0].position, (Vector2{10.5f, 99.5f}));
  EXPECT_EQ(Input::WheelOf(events[0]), (Vector2{0, -2}));
  EXPECT_EQ(Input::WheelOf(events[1]), (Vector2{0, 2}));
  EXPECT_EQ(events[2].kind, InputEvent::Kind::Text);
  EXPECT_EQ(Input::TextOf(events[2]), "飞鹰");
  // Asking a wheel event for its text gives an empty string.
  EXPECT_EQ(Input::TextOf(events[0]), "");
  EXPECT_EQ(events[3].key, Key::Backspace);
  // Next frame the data is gone with its events.
  Input::BeginFrame();
  EXPECT_TRUE(Input::FrameEvents().empty());
  Input::Reset();
}

}  // namespace
}  // namespace eng
