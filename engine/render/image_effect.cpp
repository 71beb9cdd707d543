/*
 * Copies and mixes whole frame buffers for effects and lends them scratch buffers. The pool is one
 * static list: Get moves a buffer out to the caller and Release moves it back in, so the list
 * holds only buffers that are free to lend.
 */
#include "engine/render/image_effect.h"

#include <algorithm>
#include <vector>

#include "engine/math/scalar.h"

namespace eng {

void ImageEffect::ProcessImage(const FrameBuffer& source, FrameBuffer& destination) {
  ImageOps::CopyImage(source, destination);
}

void ImageOps::CopyImage(const FrameBuffer& source, FrameBuffer& destination) {
  if (&source == &destination) return;
  destination.CopyFrom(source);
}

void ImageOps::Blend(const FrameBuffer& source, FrameBuffer& destination, float weight) {
  if (&source == &destination) return;
  if (source.width() != destination.width() || source.height() != destination.height()) {
    CopyImage(source, destination);
    return;
  }
  // Fixed point with 256 as one: w + iw is 256, and the 128 rounds. At weight 0.5, 200 over 100
  // gives (25600 + 12800 + 128) >> 8 = 150; at weight 1 the source comes through exactly.
  const int w = int(std::lround(math::ClampUnit(weight) * 256.0f));
  const int iw = 256 - w;
  for (int row = 0; row < source.height(); ++row) {
    const Rgba8* s = source.Row(row);
    Rgba8* d = destination.Row(row);
    for (int x = 0; x < source.width(); ++x) {
      d[x].r = std::uint8_t((s[x].r * w + d[x].r * iw + 128) >> 8);
      d[x].g = std::uint8_t((s[x].g * w + d[x].g * iw + 128) >> 8);
      d[x].b = std::uint8_t((s[x].b * w + d[x].b * iw + 128) >> 8);
      d[x].a = std::uint8_t((s[x].a * w + d[x].a * iw + 128) >> 8);
    }
  }
}

namespace {

std::vector<std::unique_ptr<FrameBuffer>>& Pool() {
  static std::vector<std::unique_ptr<FrameBuffer>> pool;
  return pool;
}

// Enough for a few effects with one accumulation buffer each.
constexpr std::size_t kMaxPooled = 4;

}  // namespace

std::unique_ptr<FrameBuffer> TemporaryBuffers::Get(int width, int height) {
  auto& pool = Pool();
  auto it = std::find_if(pool.begin(), pool.end(), [&](const auto& b) {
    return b->width() == width && b->height() == height;
  });
  if (it != pool.end()) {
    std::unique_ptr<FrameBuffer> found = std::move(*it);
    // The move left a null in the list, which the size test of a later Get would dereference, so
    // the slot goes at once.
    pool.erase(it);
    return found;
  }
  return std::make_unique<FrameBuffer>(width, height);
}

void TemporaryBuffers::Release(std::unique_ptr<FrameBuffer> buffer) {
  if (!buffer) return;
  auto& pool = Pool();
  // The front is the buffer released longest ago; with four pooled, a fifth release destroys it.
  if (pool.size() >= kMaxPooled) pool.erase(pool.begin());
  pool.push_back(std::move(buffer));
}

void TemporaryBuffers::Clear() {
  Pool().clear();
}

std::size_t TemporaryBuffers::PooledCount() {
  return Pool().size();
}

}  // namespace eng
