#pragma once
// Draws the UI canvases of a scene over the frame: images (colour, sprite,
// horizontal fill), texts (glyphs with an optional outline) and custom mesh
// graphics, in sibling order, only what is active in the tree.
#include "engine/render/frame_buffer.h"
#include "engine/render/glyph_cache.h"

namespace eng {

class Scene;

class UiRenderer {
 public:
  void Draw(const Scene& scene, FrameBuffer& target);

 private:
  OutlineGlyphCache outlines_;
};

}  // namespace eng
