#pragma once
// Draws the UI canvases of a scene over the frame: images (colour, sprite,
// horizontal fill), texts (glyphs with an optional outline) and custom mesh
// graphics, in sibling order, only what is active in the tree, each clipped
// to the masks above it (ui_mask.h).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/frame_buffer.h"
#include "engine/render/glyph_cache.h"

namespace eng {

class Scene;

class UiRenderer {
 public:
  // With `clearFirst`, the target is cleared to that colour first, unless
  // the first thing drawn covers it opaquely anyway.
  // A cleared draw from the same inputs as the two before it (the same
  // graphics, geometry, texts, sprites, places, clips and target) gives the
  // picture kept from the last one instead of drawing it again.
  void Draw(const Scene& scene, FrameBuffer& target, std::optional<Rgba8> clearFirst = {});
  // Draws that gave the kept picture.
  long long framesReused() const { return framesReused_; }

 private:
  OutlineGlyphCache outlines_;
  // The inputs of the last cleared draw, byte for byte, and its picture once
  // the same inputs came twice in a row.
  std::vector<std::uint8_t> lastInputs_;
  FrameBuffer kept_;
  bool keptValid_ = false;
  long long framesReused_ = 0;
};

}  // namespace eng
