#pragma once
// An RGBA picture with 8 bits a channel: the screen's frame buffer, and the
// source, destination and temporary buffers of image effects. Drawing code
// addresses pixels in screen coordinates (x right, y up, origin bottom left);
// the storage keeps rows top to bottom, as windows and image files want them.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/color.h"

namespace eng {

struct alignas(4) Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  static Rgba8 From(Color c) {
    const auto bytes = c.ToBytes();
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  friend bool operator==(Rgba8, Rgba8) = default;
};

class FrameBuffer {
 public:
  FrameBuffer() = default;
  FrameBuffer(int width, int height) { Resize(width, height); }

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  // Negative sizes count as 0. Every pixel becomes opaque black.
  void Resize(int width, int height);
  void Clear(Rgba8 colour);

  // The pixel at (x, y) in screen pixels; outside the buffer {0, 0, 0, 0}.
  Rgba8 Pixel(int x, int y) const;
  // Ignored outside the buffer.
  void SetPixel(int x, int y, Rgba8 colour);

  // Storage: row 0 is the top row; width() pixels a row, no padding.
  Rgba8* Row(int rowFromTop) { return pixels_.data() + std::size_t(rowFromTop) * width_; }
  const Rgba8* Row(int rowFromTop) const {
    return pixels_.data() + std::size_t(rowFromTop) * width_;
  }
  // The storage row of screen line y.
  Rgba8* Line(int y) { return Row(height_ - 1 - y); }
  const Rgba8* Line(int y) const { return Row(height_ - 1 - y); }
  // R, G, B, A bytes, rows top to bottom.
  const std::uint8_t* bytes() const {
    return reinterpret_cast<const std::uint8_t*>(pixels_.data());
  }
  std::size_t pitch() const { return std::size_t(width_) * 4; }

  // Copies size and pixels.
  void CopyFrom(const FrameBuffer& other);

  // What the maker of the picture knows of it, so a pass over it can spare
  // reading plain parts: per stored row, the columns [first, second) outside
  // which every pixel is `colour`. Null when nothing is known. Resize,
  // Clear, SetPixel and CopyFrom forget it; whoever else writes pixels after
  // it was set must forget it too.
  struct PlainOutside {
    Rgba8 colour;
    std::vector<std::pair<int, int>> columns;
  };
  const PlainOutside* plainOutside() const { return plainKnown_ ? &plain_ : nullptr; }
  // `columns` has one entry per stored row.
  void SetPlainOutside(Rgba8 colour, const std::vector<std::pair<int, int>>& columns);
  void ForgetPlainOutside() { plainKnown_ = false; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba8> pixels_;
  PlainOutside plain_;
  bool plainKnown_ = false;
};

}  // namespace eng
