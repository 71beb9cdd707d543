/*
 * Stores a picture's pixels with two notes about them: the plain columns of each row, and the
 * blocks drawn over since a whole-picture write. Methods here that change pixels drop both notes.
 * SetWrittenBy sizes and zeroes the block grid that MarkTouched then fills.
 */
#include "engine/render/frame_buffer.h"

#include <algorithm>

#include "engine/render/pixel_rows.h"

namespace eng {

void FrameBuffer::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(std::size_t(width_) * height_, Rgba8{0, 0, 0, 255});
  plainKnown_ = false;
  writer_ = nullptr;
}

void FrameBuffer::Clear(Rgba8 colour) {
  pixels::Fill(pixels_.data(), pixels_.size(), pixels::Load(&colour));
  plainKnown_ = false;
  writer_ = nullptr;
}

Rgba8 FrameBuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return Line(y)[x];
}

void FrameBuffer::SetPixel(int x, int y, Rgba8 colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Line(y)[x] = colour;
  plainKnown_ = false;
  writer_ = nullptr;
}

void FrameBuffer::CopyFrom(const FrameBuffer& other) {
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  // A copy is often drawn over next: what was known of the original is not
  // carried over.
  plainKnown_ = false;
  writer_ = nullptr;
}

void FrameBuffer::SetPlainOutside(Rgba8 colour, const std::vector<std::pair<int, int>>& columns) {
  plain_.colour = colour;
  plain_.columns = columns;
  // With any other number of entries the note is stored but plainOutside() returns null.
  plainKnown_ = columns.size() == std::size_t(height_);
}

void FrameBuffer::SetWrittenBy(const void* writer, std::uint64_t serial) {
  writer_ = writer;
  serial_ = serial;
  // Rounds up so a partial edge block gets its own byte: width 100 gives 115 / 16 = 7.
  touchColumns_ = std::size_t((width_ + kTouchColumns - 1) / kTouchColumns);
  touched_.assign(touchColumns_ * std::size_t((height_ + kTouchRows - 1) / kTouchRows), 0);
}

void FrameBuffer::MarkTouched(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  // An empty rectangle must stop here: with x1 = 0, (x1 - 1) / 16 truncates to 0 and block 0 would
  // be marked.
  if (x0 >= x1 || y0 >= y1) return;
  // Screen lines [y0, y1) are the stored rows [height - y1, height - y0).
  const int firstBand = (height_ - y1) / kTouchRows, lastBand = (height_ - 1 - y0) / kTouchRows;
  // `to` is exclusive: x1 = 16 gives 15 / 16 + 1 = 1, x1 = 17 gives 2.
  const std::size_t from = std::size_t(x0 / kTouchColumns),
                    to = std::size_t((x1 - 1) / kTouchColumns) + 1;
  for (int band = firstBand; band <= lastBand; ++band) {
    std::uint8_t* blocks = touched_.data() + std::size_t(band) * touchColumns_;
    std::fill(blocks + from, blocks + to, std::uint8_t(1));
  }
}

// The first serial is 1, not the 0 serial_ starts with.
std::uint64_t FrameBuffer::NewSerial() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace eng
