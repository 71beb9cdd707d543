/*
 * Maps each SDL event to zero or more engine events, flipping window coordinates to the
 * bottom-left origin on the way. Translate appends its results to the caller's list and touches no
 * Input state; WindowEvent::Queue later hands each one to the Input call that fits its kind.
 * Events with no engine meaning leave the list unchanged.
 */
#include "engine/host/window/window_input.h"

#include <string>

#include "engine/host/window/sdl_library.h"

namespace eng {
namespace {

// Half a pixel moves the point to the pixel's centre after the flip: with a height of 600, row 0
// gives y = 599.5 and row 599 gives 0.5.
Vector2 ScreenPoint(int x, int y, int screenHeight) {
  return {float(x) + 0.5f, float(screenHeight - y) - 0.5f};
}

// SDL numbers the middle button before the right one, so a plain subtraction would swap them. Side
// buttons give -1, which Translate drops.
int ButtonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

// KMOD_CTRL covers both Ctrl keys, hence the non-zero test rather than equality.
bool IsPaste(const SDL_Keysym& key) {
  return key.sym == SDLK_v && (key.mod & KMOD_CTRL) != 0;
}

}  // namespace

// Works on key codes, which follow the keyboard layout, not on physical key positions.
Key KeyFromSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back key
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_s:
      return Key::S;
    case SDLK_w:
      return Key::W;
    default:
      return Key::Unknown;
  }
}

bool WindowInput::IsQuit(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

void WindowEvent::Queue() const {
  switch (input.kind) {
    case InputEvent::Kind::Wheel:
      Input::QueueWheel(input.position, wheel);
      return;
    case InputEvent::Kind::Text:
      Input::QueueText(text);
      return;
    default:
      Input::Queue(input);
      return;
  }
}

// Appends without clearing `out`, so events from several calls keep their order.
void WindowInput::Translate(const SDL_Event& event, int screenHeight,
                            std::vector<WindowEvent>& out) {
  using Kind = InputEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const int button = ButtonOf(event.button.button);
      if (button < 0) return;
      const Vector2 p = ScreenPoint(event.button.x, event.button.y, screenHeight);
      out.push_back({{Kind::MouseDown, Key::Unknown, button, p}, {}, {}});
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonOf(event.button.button);
      if (button < 0) return;
      const Vector2 p = ScreenPoint(event.button.x, event.button.y, screenHeight);
      out.push_back({{Kind::MouseUp, Key::Unknown, button, p}, {}, {}});
      return;
    }
    case SDL_MOUSEMOTION: {
      const Vector2 p = ScreenPoint(event.motion.x, event.motion.y, screenHeight);
      out.push_back({{Kind::MouseMove, Key::Unknown, 0, p}, {}, {}});
      return;
    }
    case SDL_MOUSEWHEEL: {
      float x = event.wheel.preciseX, y = event.wheel.preciseY;
      // A flipped direction means the system reversed the amounts; negating them gives back the
      // usual sign.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        x = -x;
        y = -y;
      }
      const Vector2 at = ScreenPoint(event.wheel.mouseX, event.wheel.mouseY, screenHeight);
      out.push_back({{Kind::Wheel, Key::Unknown, 0, at}, {x, y}, {}});
      return;
    }
    case SDL_TEXTINPUT: {
      if (event.text.text[0] != '\0')
        out.push_back({{Kind::Text, Key::Unknown, 0, {}}, {}, event.text.text});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Tested before the repeat filter, so holding Ctrl+V pastes again on each repeat.
      if (event.type == SDL_KEYDOWN && IsPaste(event.key.keysym)) {
        // Ctrl+V: the clipboard's text, typed as a whole.
        const SdlFunctions* sdl = LoadSdl();
        // SDL allocates the clipboard string, so it is copied first and then released with SDL's
        // own free.
        if (char* clip = sdl ? sdl->getClipboardText() : nullptr) {
          std::string text = clip;
          sdl->free(clip);
          if (!text.empty())
            out.push_back({{Kind::Text, Key::Unknown, 0, {}}, {}, std::move(text)});
        }
        return;
      }
      // Backspace repeats while held, as it does in any text field.
      if (event.key.repeat && event.key.keysym.sym != SDLK_BACKSPACE) return;
      const Key key = KeyFromSdl(event.key.keysym.sym);
      // A letter such as W can yield a key event here and a Text event from SDL_TEXTINPUT.
      if (key == Key::Unknown) return;
      out.push_back(
          {{event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key, 0, {}}, {}, {}});
      return;
    }
    default:
      return;
  }
}

}  // namespace eng
