#pragma once
// Draws the UI canvases of a scene over the frame: images (colour, sprite,
// horizontal fill), texts (glyphs with an optional outline) and custom mesh
// graphics, in sibling order, only what is active in the tree, each clipped
// to the masks above it (ui_mask.h).
#include "engine/render/frame_buffer.h"

namespace eng {

class Scene;

class UiRenderer {
 public:
  void Draw(const Scene& scene, FrameBuffer& target);
};

}  // namespace eng
