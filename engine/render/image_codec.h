#pragma once
// Pictures as bytes: PNG (sprites, screenshots of the script driver) and JPEG
// (the game's screenshots). Failures are logged and give an empty result;
// nothing throws.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

// A picture of 3 (RGB) or 4 (RGBA) bytes a pixel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<std::uint8_t> pixels;

  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  // Channel c of the pixel in column x, row y from the top.
  std::uint8_t At(int x, int y, int c) const {
    return pixels[(std::size_t(y) * width + x) * channels + c];
  }
};

// Default JPEG quality of the encoder.
inline constexpr int kDefaultJpegQuality = 75;

// JPEG bytes of an RGB or RGBA picture (alpha dropped); empty on failure.
std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality = kDefaultJpegQuality);
// JPEG bytes of a width x height RGB picture handed over one row at a time,
// top first: rows(y, scratch) gives row y's pixels, written into `scratch`
// (width x 3 bytes) or anywhere else that stays valid until the next call.
using JpegRows = std::function<const std::uint8_t*(int y, std::uint8_t* scratch)>;
std::vector<std::uint8_t> EncodeJpegRows(int width, int height, const JpegRows& rows,
                                         int quality = kDefaultJpegQuality);
// An RGB picture; nothing on failure.
std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes);

// PNG bytes of an RGB or RGBA picture; empty on failure.
std::vector<std::uint8_t> EncodePng(const Image& image);
// An RGBA picture (grey, palette and 16-bit files are converted); nothing on failure.
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes);

// Whole-file helpers. Writing replaces the file; false (logged) on failure.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace eng
