#pragma once
// The software renderer: it draws the scene into the screen's frame buffer
// (App::ScreenWidth x ScreenHeight): first the 3-D scene through the active
// camera (its background colour, or black without a camera) and that
// camera's image effects, then every UI canvas over it, in sibling order,
// only what is active in the tree. A window draws every frame; without one
// nobody looks, so a frame is drawn only when its pixels are asked for
// (frameBuffer(): screenshots, captures, render tests), from the scene as it
// is then, and once a frame goes by with nobody asking, the picture and depth
// buffers are given back until the next picture. Main thread only.
#include "engine/render/frame_buffer.h"

namespace eng {

class FrameLoop;
class Scene;

// When the render step draws.
enum class DrawMode {
  EveryFrame,  // a window shows each frame
  OnRequest,   // the first frameBuffer() after a render step draws; the buffers
               // go after a render step without one
};

class Renderer {
 public:
  // The picture of the last frame: drawn now when the render step of an
  // installed on-request loop has run since the last draw.
  static FrameBuffer& frameBuffer();

  // Draws one frame of `scene` into the frame buffer.
  static void RenderFrame(Scene& scene);

  // Adds RenderFrame (of the loop's scene) to the loop's render step, once
  // per loop (a second call for the same loop only ever turns OnRequest into
  // EveryFrame), and tells the UI the sizes of sprites
  // (UiImage::UseNativeSize). The window host installs it on its own loop
  // drawing every frame; whoever makes a headless host calls it for that one.
  static void Install(FrameLoop& loop, DrawMode mode = DrawMode::OnRequest);

  // Frames rendered since start.
  static long long framesRendered();
};

}  // namespace eng
