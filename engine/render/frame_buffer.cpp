#include "engine/render/frame_buffer.h"

#include <algorithm>

#include "engine/render/pixel_rows.h"

namespace eng {

void FrameBuffer::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(std::size_t(width_) * height_, Rgba8{0, 0, 0, 255});
  plainKnown_ = false;
}

void FrameBuffer::Clear(Rgba8 colour) {
  pixels::Fill(pixels_.data(), pixels_.size(), pixels::Load(&colour));
  plainKnown_ = false;
}

Rgba8 FrameBuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return Line(y)[x];
}

void FrameBuffer::SetPixel(int x, int y, Rgba8 colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Line(y)[x] = colour;
  plainKnown_ = false;
}

void FrameBuffer::CopyFrom(const FrameBuffer& other) {
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  // A copy is often drawn over next: what was known of the original is not
  // carried over.
  plainKnown_ = false;
}

void FrameBuffer::SetPlainOutside(Rgba8 colour, const std::vector<std::pair<int, int>>& columns) {
  plain_.colour = colour;
  plain_.columns = columns;
  plainKnown_ = columns.size() == std::size_t(height_);
}

}  // namespace eng
