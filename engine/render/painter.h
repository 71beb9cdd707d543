#pragma once
// 2-D drawing into a frame buffer in screen pixels (origin bottom left, y up):
// filled rectangles, stretched sprites, coloured triangles and glyph coverage
// masks, alpha-blended (source over) and clipped to a rectangle. A pixel is
// drawn when its centre lies inside the shape.
#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/image_codec.h"

namespace eng {

// An axis-aligned rectangle in screen pixels: [xMin, xMax) x [yMin, yMax).
struct PixelRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  bool empty() const { return !(xMax > xMin && yMax > yMin); }
  static PixelRect Intersect(PixelRect a, PixelRect b);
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
  // over `rect`, each texel multiplied by `tint`.
  void DrawSprite(PixelRect rect, const Image& sprite, PixelRect uv, Color tint);
  // A triangle with a colour at each corner (interpolated), either winding.
  void FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color ca, Color cb, Color cc);
  // An 8-bit coverage mask (rows top to bottom, `pitch` bytes apart) whose top
  // left pixel lands at column `left`, screen line `top`; `colour`'s alpha
  // scales the coverage.
  void DrawMask(int left, int top, int width, int height, const std::uint8_t* coverage, int pitch,
                Color colour);

 private:
  // Pixel index range [x0, x1) x [y0, y1) whose centres lie in rect and clip.
  bool Span(PixelRect rect, int& x0, int& y0, int& x1, int& y1) const;
  FrameBuffer* target_;
  PixelRect clip_;
};

// Source-over blend of (r, g, b) with coverage a (0..255) onto d.
inline void BlendPixel(Rgba8& d, int r, int g, int b, int a) {
  if (a >= 255) {
    d = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255};
    return;
  }
  if (a <= 0) return;
  const int ia = 255 - a;
  d.r = std::uint8_t((r * a + d.r * ia + 127) / 255);
  d.g = std::uint8_t((g * a + d.g * ia + 127) / 255);
  d.b = std::uint8_t((b * a + d.b * ia + 127) / 255);
  d.a = std::uint8_t(a + (d.a * ia + 127) / 255);
}

}  // namespace eng
