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
#include "engine/render/large_pages.h"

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

  // What a writer of the whole picture leaves, so that its next write can
  // spare the parts still holding what it wrote: who wrote it (`writer`, and
  // a `serial` of its own telling that write), and the blocks of
  // kTouchColumns x kTouchRows pixels written over since (Painter marks those
  // it draws in). Resize, Clear, SetPixel and CopyFrom forget it; whoever else
  // writes pixels after it was set must Touch them or forget it.
  static constexpr int kTouchColumns = 16;
  static constexpr int kTouchRows = 8;
  void SetWrittenBy(const void* writer, std::uint64_t serial);
  void ForgetWriter() { writer_ = nullptr; }
  // True when the note says `writer` wrote the picture at `serial`.
  bool WrittenBy(const void* writer, std::uint64_t serial) const {
    return writer_ != nullptr && writer_ == writer && serial_ == serial;
  }
  const void* writer() const { return writer_; }
  // Marks the blocks of the screen pixels [x0, x1) x [y0, y1) (y up) written
  // over; nothing to do without a writer's note.
  void Touch(int x0, int y0, int x1, int y1) {
    if (writer_) MarkTouched(x0, y0, x1, y1);
  }
  // The blocks of the stored row's band written over since the note, one byte
  // a block of columns (non-zero: touched). Only while a note is kept.
  const std::uint8_t* TouchedBlocks(int storedRow) const {
    return touched_.data() + std::size_t(storedRow / kTouchRows) * touchColumns_;
  }
  // Serials for SetWrittenBy, never the same twice in a run.
  static std::uint64_t NewSerial();

 private:
  void MarkTouched(int x0, int y0, int x1, int y1);

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba8, LargePageAllocator<Rgba8>> pixels_;
  PlainOutside plain_;
  bool plainKnown_ = false;
  const void* writer_ = nullptr;
  std::uint64_t serial_ = 0;
  std::size_t touchColumns_ = 0;
  std::vector<std::uint8_t> touched_;
};

}  // namespace eng
