#pragma once
// Draws the UI canvases of a scene over the frame: images (colour, sprite,
// horizontal fill), texts (glyphs with an optional outline) and custom mesh
// graphics, in sibling order, only what is active in the tree, each clipped
// to the masks above it (ui_mask.h).
#include <optional>

#include "engine/render/frame_buffer.h"
#include "engine/render/glyph_cache.h"

namespace eng {

class Scene;

class UiRenderer {
 public:
  // With `clearFirst`, the target is cleared to that colour first, unless
  // the first thing drawn covers it opaquely anyway.
  void Draw(const Scene& scene, FrameBuffer& target, std::optional<Rgba8> clearFirst = {});

 private:
  OutlineGlyphCache outlines_;
};

}  // namespace eng
