#pragma once
// Reading the rendered screen: pixels of a rectangle as RGB, the whole screen
// as JPEG bytes, and the frame buffer as a PNG file (the script driver's
// screenshots). Reads the picture of the last rendered frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"

namespace eng {

class ScreenCapture {
 public:
  // The rectangle at (x, y) (screen pixels from the bottom left) of
  // width x height as an RGB picture, rows top to bottom; parts outside the
  // frame buffer are black. Empty for a non-positive size.
  static Image ReadPixels(int x, int y, int width, int height);
  // The whole screen (0, 0, width, height) as RGB.
  static Image ReadScreen();
  // JPEG bytes of the whole screen; empty on failure (logged).
  static std::vector<std::uint8_t> EncodeScreenJpeg(int quality = kDefaultJpegQuality);
};

// Writes the current frame buffer to `path` as a PNG file (replacing it);
// false (logged) on failure. The script driver's "screenshot FILE" calls it.
bool SaveScreenshotPng(const std::string& path);

}  // namespace eng
