#include "engine/host/window/window_host.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL.h>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/host/window/audio_device.h"
#include "engine/host/window/window_input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_events.h"

namespace eng {

using Clock = std::chrono::steady_clock;

struct WindowHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  double refreshInterval = 1.0 / 60.0;  // seconds a display frame
  std::vector<WindowEvent> events;
  Clock::time_point lastFrame;
  bool firstFrame = true;

  std::unique_ptr<AudioDevice> audio;

  ~Sdl() {
    audio.reset();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }
};

bool WindowHost::DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

WindowHost::WindowHost(Scene& scene, Options options) : Host(scene), options_(std::move(options)) {
  Renderer::Install(loop_, DrawMode::EveryFrame);
  UiEvents::Install(loop_);
  PhysicsWorld::Install(loop_);
  Input::SetMouseAsTouch(true);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("window: cannot start the video system: ") + SDL_GetError());
    return;
  }
  auto sdl = std::make_unique<Sdl>();
  sdl->audio = AudioDevice::Open();
  const int w = App::ScreenWidth(), h = App::ScreenHeight();
  sdl->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
  if (!sdl->window) {
    Log::Error(std::string("window: cannot open the window: ") + SDL_GetError());
    return;
  }
  if (options_.softwareRenderer) {
    // Also keep the window's own surface off the GPU path.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  Uint32 flags = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (options_.softwareRenderer) flags |= SDL_RENDERER_SOFTWARE;
  sdl->renderer = SDL_CreateRenderer(sdl->window, -1, flags);
  if (!sdl->renderer) {
    Log::Error(std::string("window: cannot create a renderer: ") + SDL_GetError());
    return;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(sdl->window), &mode) == 0 &&
      mode.refresh_rate > 0) {
    sdl->refreshInterval = 1.0 / mode.refresh_rate;
  }
  // Typed text (with input methods) reaches the selected input field.
  SDL_StartTextInput();
  sdl_ = std::move(sdl);
  Log::Info("window opened: " + std::to_string(w) + " x " + std::to_string(h));
}

WindowHost::~WindowHost() {
  Input::SetMouseAsTouch(false);
}

bool WindowHost::open() const {
  return sdl_ && sdl_->renderer;
}

unsigned WindowHost::windowId() const {
  return open() ? SDL_GetWindowID(sdl_->window) : 0;
}

void WindowHost::PumpEvents() {
  Sdl& s = *sdl_;
  SDL_Event event;
  s.events.clear();
  while (SDL_PollEvent(&event)) {
    if (WindowInput::IsQuit(event)) App::Quit();
    WindowInput::Translate(event, App::ScreenHeight(), s.events);
  }
  for (const WindowEvent& e : s.events) e.Queue();
}

void WindowHost::Present() {
  Sdl& s = *sdl_;
  const FrameBuffer& frame = Renderer::frameBuffer();
  if (frame.empty()) return;
  if (!s.texture || s.textureWidth != frame.width() || s.textureHeight != frame.height()) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  frame.width(), frame.height());
    if (!s.texture) {
      Log::Error(std::string("window: cannot create the screen texture: ") + SDL_GetError());
      return;
    }
    s.textureWidth = frame.width();
    s.textureHeight = frame.height();
    // Mouse events arrive in these logical pixels whatever the window's size.
    SDL_RenderSetLogicalSize(s.renderer, frame.width(), frame.height());
  }
  SDL_UpdateTexture(s.texture, nullptr, frame.bytes(), int(frame.pitch()));
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
  SDL_RenderPresent(s.renderer);
}

bool WindowHost::Step() {
  if (!open() || App::QuitRequested()) return false;
  Sdl& s = *sdl_;
  const Clock::time_point begin = Clock::now();
  // The real time since the previous frame began; the first frame gets one display frame.
  double dt =
      s.firstFrame ? s.refreshInterval : std::chrono::duration<double>(begin - s.lastFrame).count();
  if (dt > options_.maxFrameTime) dt = options_.maxFrameTime;
  if (dt <= 0) dt = 1e-6;
  s.firstFrame = false;
  s.lastFrame = begin;
  lastFrameTime_ = dt;
  PumpEvents();
  loop_.RunFrame(dt);
  Present();
  // Without a waiting present (no vsync, software renderer) keep the display's pace.
  const auto frameEnd = begin + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(s.refreshInterval));
  if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
  return true;
}

}  // namespace eng
