/*
 * Shows a scene in an SDL window in real time. The constructor installs the render, UI and physics
 * hooks on the frame loop and then builds the window; each Step measures the elapsed time, queues
 * SDL's events, runs one frame and puts the renderer's frame buffer on screen. The SDL objects
 * move into sdl_ only once all are made, so after a failed start open() and Step() return false.
 */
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
#include "engine/host/window/sdl_library.h"
#include "engine/host/window/window_input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_events.h"

namespace eng {

using Clock = std::chrono::steady_clock;

// Owns the window's SDL objects. Make one only after the video subsystem has started, because the
// destructor releases it; an early return from WindowHost's constructor then undoes just what was
// built so far.
struct WindowHost::Sdl {
  explicit Sdl(const SdlFunctions& functions) : sdl(functions) {}
  const SdlFunctions& sdl;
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
    // Members outlive the destructor's body, so without this reset the audio device would be
    // closed after SDL had been shut down below.
    audio.reset();
    if (texture) sdl.destroyTexture(texture);
    if (renderer) sdl.destroyRenderer(renderer);
    if (window) sdl.destroyWindow(window);
    sdl.quitSubSystem(SDL_INIT_VIDEO);
    // wasInit(0) gives the mask of all running subsystems; zero means nobody else still uses SDL.
    if (sdl.wasInit(0) == 0) sdl.quit();
  }
};

bool WindowHost::DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Checked before LoadSdl, so a run with neither variable set doesn't load SDL2 at all.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return false;
  const SdlFunctions* loaded = LoadSdl();
  if (!loaded) return false;
  const SdlFunctions& sdl = *loaded;
  if (sdl.initSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL counts subsystem starts, so this undoes only the probe's own and leaves an open window's
  // alone.
  sdl.quitSubSystem(SDL_INIT_VIDEO);
  return true;
}

// The hooks and the mouse setting come before any step that can fail, so they are in place even
// when no window opens.
WindowHost::WindowHost(Scene& scene, Options options) : Host(scene), options_(std::move(options)) {
  Renderer::Install(loop_, DrawMode::EveryFrame);
  UiEvents::Install(loop_);
  PhysicsWorld::Install(loop_);
  Input::SetMouseAsTouch(true);
  const SdlFunctions* loaded = LoadSdl();
  if (!loaded) {
    Log::Error("window: cannot start the video system: " + SdlLoadError());
    return;
  }
  const SdlFunctions& sdl = *loaded;
  if (sdl.initSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("window: cannot start the video system: ") + sdl.getError());
    return;
  }
  auto s = std::make_unique<Sdl>(sdl);
  s->audio = AudioDevice::Open();
  const int w = App::ScreenWidth(), h = App::ScreenHeight();
  s->window = sdl.createWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
  if (!s->window) {
    Log::Error(std::string("window: cannot open the window: ") + sdl.getError());
    return;
  }
  // The render driver hint has to be set before createRenderer, which reads it when choosing a
  // driver.
  if (options_.softwareRenderer) {
    // Also keep the window's own surface off the GPU path.
    sdl.setHint(SDL_HINT_RENDER_DRIVER, "software");
    sdl.setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  Uint32 flags = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (options_.softwareRenderer) flags |= SDL_RENDERER_SOFTWARE;
  s->renderer = sdl.createRenderer(s->window, -1, flags);
  if (!s->renderer) {
    Log::Error(std::string("window: cannot create a renderer: ") + sdl.getError());
    return;
  }
  SDL_DisplayMode mode;
  // When the display gives no rate, the default of 1/60 s stays; a 144 Hz display gives about
  // 0.0069 s.
  if (sdl.getCurrentDisplayMode(sdl.getWindowDisplayIndex(s->window), &mode) == 0 &&
      mode.refresh_rate > 0) {
    s->refreshInterval = 1.0 / mode.refresh_rate;
  }
  // Typed text (with input methods) reaches the selected input field.
  sdl.startTextInput();
  sdl_ = std::move(s);
  Log::Info("window opened: " + std::to_string(w) + " x " + std::to_string(h));
}

// sdl_ is released after this body and before the base class's loop.
WindowHost::~WindowHost() {
  Input::SetMouseAsTouch(false);
}

bool WindowHost::open() const {
  return sdl_ && sdl_->renderer;
}

unsigned WindowHost::windowId() const {
  return open() ? sdl_->sdl.getWindowId(sdl_->window) : 0;
}

// Needs an open window, as does Present; Step checks this for both.
void WindowHost::PumpEvents() {
  Sdl& s = *sdl_;
  const SdlFunctions& sdl = s.sdl;
  SDL_Event event;
  s.events.clear();
  while (sdl.pollEvent(&event)) {
    if (WindowInput::IsQuit(event)) App::Quit();
    WindowInput::Translate(event, App::ScreenHeight(), s.events);
  }
  for (const WindowEvent& e : s.events) e.Queue();
}

void WindowHost::Present() {
  Sdl& s = *sdl_;
  const SdlFunctions& sdl = s.sdl;
  const FrameBuffer& frame = Renderer::frameBuffer();
  // With no picture drawn yet, the window is left as it is.
  if (frame.empty()) return;
  // The texture is kept between frames and remade when the picture's size changes. If that fails,
  // texture is null and the next Present tries again.
  if (!s.texture || s.textureWidth != frame.width() || s.textureHeight != frame.height()) {
    if (s.texture) sdl.destroyTexture(s.texture);
    s.texture = sdl.createTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                  frame.width(), frame.height());
    if (!s.texture) {
      Log::Error(std::string("window: cannot create the screen texture: ") + sdl.getError());
      return;
    }
    s.textureWidth = frame.width();
    s.textureHeight = frame.height();
    // Mouse events arrive in these logical pixels whatever the window's size.
    sdl.renderSetLogicalSize(s.renderer, frame.width(), frame.height());
  }
  sdl.updateTexture(s.texture, nullptr, frame.bytes(), int(frame.pitch()));
  sdl.setRenderDrawColor(s.renderer, 0, 0, 0, 255);
  // Paints the bars beside a scaled picture black: a 400 x 400 frame in a 1000 x 500 window is
  // drawn at 500 x 500, with 250 pixels free on each side.
  sdl.renderClear(s.renderer);
  sdl.renderCopy(s.renderer, s.texture, nullptr, nullptr);
  sdl.renderPresent(s.renderer);
}

bool WindowHost::Step() {
  if (!open() || App::QuitRequested()) return false;
  Sdl& s = *sdl_;
  const Clock::time_point begin = Clock::now();
  // The real time since the previous frame began; the first frame gets one display frame.
  double dt =
      s.firstFrame ? s.refreshInterval : std::chrono::duration<double>(begin - s.lastFrame).count();
  // After a long stall the game falls behind real time instead of taking one huge step.
  if (dt > options_.maxFrameTime) dt = options_.maxFrameTime;
  // Keeps time moving forward even if two clock readings are equal.
  if (dt <= 0) dt = 1e-6;
  s.firstFrame = false;
  // Measured from start to start, so the next dt includes this frame's present and sleep.
  s.lastFrame = begin;
  lastFrameTime_ = dt;
  // Comes before RunFrame so that the events are queued when this frame's input step runs. A quit
  // found here still lets this frame finish; the next Step returns false.
  PumpEvents();
  loop_.RunFrame(dt);
  Present();
  // Without a waiting present (no vsync, software renderer) keep the display's pace.
  const auto frameEnd = begin + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(s.refreshInterval));
  // At 60 Hz a frame that took 5 ms sleeps for about 11.7 ms; one already held up by vsync passes
  // straight through.
  if (Clock::now() < frameEnd) std::this_thread::sleep_until(frameEnd);
  return true;
}

}  // namespace eng
