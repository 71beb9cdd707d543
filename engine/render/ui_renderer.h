#pragma once
// Draws the UI canvases of a scene over the frame: images (colour, sprite,
// horizontal fill), texts (glyphs with an optional outline) and custom mesh
// graphics, in sibling order, only what is active in the tree, each clipped
// to the masks above it (ui_mask.h).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/frame_buffer.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/painter.h"

namespace eng {

class Scene;
class UiText;

// The blends of a text drawn with a translucent outline, kept while its
// glyphs, their places relative to each other and its colours stay the same
// (wherever it moves): a text seen alike for a while is planned once and
// then drawn from the plan.
struct OutlinedTextPlan {
  std::vector<int> key;  // what the text's masks were, the last time it was drawn
  bool planned = false;  // `plan` is that of `key`
  // Draws in a row that found `key` again (at most kAlikeBeforePlanning).
  // Planning costs several draws made afresh, and a moving marker's text
  // often changes its look within a few frames: only a text seen alike
  // this many times running is planned.
  int alike = 0;
  static constexpr int kAlikeBeforePlanning = 8;
  int dx = 0, dy = 0;  // the plan's lowest left from the first glyph's corner
  Painter::MaskPlan plan;
  long long drawn = 0;  // the last draw that used it
  // What the text was drawn from the last time, and where the plan went
  // then: the same again (layout, placement, clip, outline and colours) is
  // the same picture, drawn from the plan without looking at the glyphs.
  struct Seen {
    unsigned long long layout = 0;
    float values[24] = {};  // placement, clip, outline width, colours (no padding)
  };
  Seen seen;
  bool seenPlanned = false;  // the plan was drawn from `seen`
  int seenLeft = 0, seenBottom = 0;
};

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
  std::unordered_map<const UiText*, OutlinedTextPlan> textPlans_;
  std::string textPlansFont_;  // the font the plans' glyphs came from
  long long draws_ = 0;
  // The inputs of the last cleared draw, byte for byte, and its picture once
  // the same inputs came twice in a row.
  std::vector<std::uint8_t> lastInputs_;
  FrameBuffer kept_;
  bool keptValid_ = false;
  long long framesReused_ = 0;
};

}  // namespace eng
