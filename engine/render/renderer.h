#pragma once
// The software renderer: once a frame it draws the scene into the screen's
// frame buffer (App::ScreenWidth x ScreenHeight): first the 3-D scene through
// the active camera (its background colour, or black without a camera) and
// that camera's image effects, then every UI canvas over it, in sibling
// order, only what is active in the tree. Main thread only.
#include "engine/render/frame_buffer.h"

namespace eng {

class FrameLoop;
class Scene;

class Renderer {
 public:
  // The picture of the last rendered frame.
  static FrameBuffer& frameBuffer();

  // Draws one frame of `scene` into the frame buffer.
  static void RenderFrame(Scene& scene);

  // Adds RenderFrame (of the loop's scene) to the loop's render step, once
  // per loop (a second call for the same loop does nothing), and tells the UI
  // the sizes of sprites (UiImage::SetNativeSize). The window host installs
  // it on its own loop; whoever makes a headless host calls it for that one.
  static void Install(FrameLoop& loop);

  // Frames rendered since start.
  static long long framesRendered();
};

}  // namespace eng
