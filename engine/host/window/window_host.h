#pragma once
// Runs the frame loop in a desktop window (SDL2): each frame it hands the
// window's mouse and keyboard events to Input, runs one frame with the real
// time since the previous one, renders it and shows the frame buffer, paced
// by the display. The mouse is the UI's pointer and its left button also
// counts as touch finger 0 (Input::SetMouseAsTouch); the window's close
// button asks the app to quit. Typed text, Backspace, Ctrl+V and the wheel go
// to the UI (window_input.h). The window has the screen's
// size (App::ScreenWidth x ScreenHeight) and scales the picture when resized.
#include <functional>
#include <memory>
#include <string>

#include "engine/host/host.h"

namespace eng {

class Scene;

class WindowHost : public Host {
 public:
  struct Options {
    std::string title = "aerolark";
    // Longest frame time handed to the loop (seconds), so a stall (a dragged
    // window, a debugger) does not become one huge step.
    double maxFrameTime = 0.1;
    // Wait for the display's refresh when presenting.
    bool vsync = true;
    // Use SDL's software renderer instead of the GPU one.
    bool softwareRenderer = false;
  };

  // True when a window can be opened here (a display is set and reachable).
  static bool DisplayAvailable();

  // Opens the window and installs the renderer on this host's loop; open()
  // says whether it worked (the error is logged).
  WindowHost(Scene& scene, Options options);
  explicit WindowHost(Scene& scene) : WindowHost(scene, Options{}) {}
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool open() const;

  // Runs one frame; false (and no frame) once the app has asked to quit or
  // without a window.
  bool Step() override;

  // The frame time of the last frame, seconds.
  double lastFrameTime() const { return lastFrameTime_; }
  // The SDL window id, for tools that look the window up.
  unsigned windowId() const;

 private:
  struct Sdl;
  void PumpEvents();
  void Present();
  Options options_;
  std::unique_ptr<Sdl> sdl_;
  double lastFrameTime_ = 0;
};

}  // namespace eng
