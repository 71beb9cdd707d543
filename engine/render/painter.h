#pragma once
// 2-D drawing into a frame buffer in screen pixels (origin bottom left, y up):
// filled rectangles, stretched sprites, coloured triangles and glyph coverage
// masks, alpha-blended (source over) and clipped to a rectangle. A pixel is
// drawn when its centre lies inside the shape.
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/image_codec.h"
#include "engine/render/pixel_rows.h"

namespace eng {

// An axis-aligned rectangle in screen pixels: [xMin, xMax) x [yMin, yMax).
struct PixelRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool empty() const { return !(xMax > xMin && yMax > yMin); }
  static PixelRect Intersect(PixelRect a, PixelRect b);
};

// Where the texels of each row of an RGBA sprite show, found once per
// sprite: outside [first, last) every texel of the row is see-through.
struct SpriteRows {
  struct Row {
    int first = 0, last = 0;  // empty (first == last) when nothing shows
    bool opaque = false;      // every texel of the row is opaque
  };
  std::vector<Row> rows;  // as the sprite stores them, top to bottom

  static SpriteRows Of(const Image& sprite);
};

class Painter {
 public:
  // Does not own the buffer; the clip starts as the whole buffer.
  explicit Painter(FrameBuffer& target);

  FrameBuffer& target() { return *target_; }
  // Narrows drawing to `clip` (within the buffer); ResetClip widens it again.
  void SetClip(PixelRect clip);
  void ResetClip();
  PixelRect clip() const { return clip_; }

  void FillRect(PixelRect rect, Color colour);
  // The part `uv` (0..1 across the sprite, v up) of an RGBA sprite stretched
  // over `rect`, each texel multiplied by `tint`. `rows`, when given, must be
  // SpriteRows::Of(sprite): it lets rows skip what cannot show.
  void DrawSprite(PixelRect rect, const Image& sprite, PixelRect uv, Color tint,
                  const SpriteRows* rows = nullptr);
  // A triangle with a colour at each corner (interpolated), either winding.
  void FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color ca, Color cb, Color cc);
  // An 8-bit coverage mask (rows top to bottom, `pitch` bytes apart) whose top
  // left pixel lands at column `left`, screen line `top`; `colour`'s alpha
  // scales the coverage.
  void DrawMask(int left, int top, int width, int height, const std::uint8_t* coverage, int pitch,
                Color colour);
  // Where a copy of a mask lands: as DrawMask's `left` and `top`.
  struct MaskPlace {
    int left = 0, top = 0;
  };
  // The mask of DrawMask at `copies` places, blended in turn at each pixel
  // (places[0] first): the same pixels as one DrawMask for each, in order.
  void DrawMaskCopies(const MaskPlace* places, int copies, int width, int height,
                      const std::uint8_t* coverage, int pitch, Color colour);
  // A mask of DrawMask, where it lands.
  struct MaskLayer {
    int left = 0, top = 0, width = 0, height = 0;
    const std::uint8_t* coverage = nullptr;
    int pitch = 0;
  };
  // Masks in one colour, in the order they are drawn.
  struct MaskPass {
    const MaskLayer* layers = nullptr;
    std::size_t count = 0;
    Color colour;
  };
  // The passes in turn, each its masks in turn: the same pixels as one
  // DrawMask for each mask in that order, each pixel loaded and stored once
  // (a text's glyphs and their outline's copies, which reach each other).
  void DrawMaskPasses(const MaskPass* passes, std::size_t count);
  // The blends DrawMaskPasses makes, kept to be made again: for each eight
  // pixels any mask reaches, their blends in turn. Places are counted from
  // the lowest left pixel the masks reach.
  struct MaskPlan {
    struct Eight {
      int column = 0, line = 0;  // pixels 8 * column.. on line `line`
      std::uint32_t first = 0, count = 0;
    };
    int width = 0, height = 0;  // the pixels the masks reach
    std::vector<Eight> eights;
    std::vector<pixels::WeightedEight> blends;
  };
  // The passes of DrawMaskPasses as a plan, with the lowest left pixel the
  // masks reach, when they all lie inside the clip; false (nothing drawn,
  // the plan unset) otherwise.
  bool PlanMaskPasses(const MaskPass* passes, std::size_t count, MaskPlan& plan, int& left,
                      int& bottom) const;
  // The plan's blends with its lowest left pixel at (left, bottom): the
  // pixels of DrawMaskPasses for masks placed so. False (nothing drawn) when
  // the plan does not lie wholly inside the clip there.
  bool DrawMaskPlan(const MaskPlan& plan, int left, int bottom);
  // The same mask stretched over `rect` (nearest coverage value).
  void DrawMaskScaled(PixelRect rect, int width, int height, const std::uint8_t* coverage,
                      int pitch, Color colour);
  // A triangle with a colour and a sprite coordinate (0..1, v up) at each
  // corner: the sprite's texel times the interpolated colour.
  void DrawTexturedTriangle(const Vector2 (&p)[3], const Color (&c)[3], const Vector2 (&uv)[3],
                            const Image& sprite);

 private:
  // Pixel index range [x0, x1) x [y0, y1) whose centres lie in rect and clip.
  bool Span(PixelRect rect, int& x0, int& y0, int& x1, int& y1) const;
  FrameBuffer* target_;
  PixelRect clip_;
};

// Pixels packed in a 32-bit word as they lie in memory (R, G, B, A bytes).
inline std::uint32_t Pack(Rgba8 p) {
  return std::bit_cast<std::uint32_t>(p);
}
inline Rgba8 Unpack(std::uint32_t v) {
  return std::bit_cast<Rgba8>(v);
}

// Source-over blend of the packed colour `src` (its alpha byte ignored) with
// coverage a (0..255) onto `dst`; the result is opaque where `dst` was. Two
// channels a multiply, weights out of 256 (within 1 of the exact result).
inline std::uint32_t BlendPacked(std::uint32_t dst, std::uint32_t src, int a) {
  if (a >= 255) return src | 0xFF000000u;
  if (a <= 0) return dst;
  const std::uint32_t w = std::uint32_t(a + (a >> 7));  // 1..256
  const std::uint32_t iw = 256 - w;
  src |= 0xFF000000u;
  const std::uint32_t rb =
      (((src & 0x00FF00FFu) * w + (dst & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
  const std::uint32_t ga =
      ((((src >> 8) & 0x00FF00FFu) * w + ((dst >> 8) & 0x00FF00FFu) * iw)) & 0xFF00FF00u;
  return rb | ga;
}

inline void BlendPixel(Rgba8& d, int r, int g, int b, int a) {
  d = Unpack(
      BlendPacked(Pack(d), Pack({std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}), a));
}

}  // namespace eng
