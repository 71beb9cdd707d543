#include "engine/host/window/window_input.h"

namespace eng {
namespace {

Vector2 ScreenPoint(int x, int y, int screenHeight) {
  return {float(x) + 0.5f, float(screenHeight - y) - 0.5f};
}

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

}  // namespace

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

void WindowInput::Translate(const SDL_Event& event, int screenHeight,
                            std::vector<InputEvent>& out) {
  using Kind = InputEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const int button = ButtonOf(event.button.button);
      if (button < 0) return;
      const Vector2 p = ScreenPoint(event.button.x, event.button.y, screenHeight);
      out.push_back({Kind::MouseDown, Key::Unknown, button, p});
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonOf(event.button.button);
      if (button < 0) return;
      const Vector2 p = ScreenPoint(event.button.x, event.button.y, screenHeight);
      out.push_back({Kind::MouseUp, Key::Unknown, button, p});
      return;
    }
    case SDL_MOUSEMOTION: {
      const Vector2 p = ScreenPoint(event.motion.x, event.motion.y, screenHeight);
      out.push_back({Kind::MouseMove, Key::Unknown, 0, p});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (event.key.repeat) return;
      const Key key = KeyFromSdl(event.key.keysym.sym);
      if (key == Key::Unknown) return;
      out.push_back({event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key, 0, {}});
      return;
    }
    default:
      return;
  }
}

}  // namespace eng
