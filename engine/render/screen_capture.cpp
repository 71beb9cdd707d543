/*
 * Copies the rendered frame out as a raw RGB image, as JPEG bytes or into a PNG file. Each route
 * starts at Renderer::frameBuffer(), which may draw the frame there and then, so all of this
 * belongs on the main thread. Frame lines count from the bottom while pictures start at the top,
 * so the line-by-line routes flip the rows.
 */
#include "engine/render/screen_capture.h"

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace eng {

Image ScreenCapture::ReadPixels(int x, int y, int width, int height) {
  Image image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  image.pixels.assign(std::size_t(width) * height * 3, 0);
  const FrameBuffer& frame = Renderer::frameBuffer();
  for (int row = 0; row < height; ++row) {
    // Picture row 0 is the rectangle's top line.
    const int line = y + height - 1 - row;
    if (line < 0 || line >= frame.height()) continue;
    const Rgba8* src = frame.Line(line);
    std::uint8_t* dst = image.pixels.data() + std::size_t(row) * width * 3;
    for (int col = 0; col < width; ++col) {
      const int fx = x + col;
      if (fx < 0 || fx >= frame.width()) continue;
      dst[col * 3] = src[fx].r;
      dst[col * 3 + 1] = src[fx].g;
      dst[col * 3 + 2] = src[fx].b;
    }
  }
  return image;
}

Image ScreenCapture::ReadScreen() {
  const FrameBuffer& frame = Renderer::frameBuffer();
  return ReadPixels(0, 0, frame.width(), frame.height());
}

std::vector<std::uint8_t> ScreenCapture::EncodeScreenJpeg(int quality) {
  // Straight from the frame buffer's lines, one at a time.
  const FrameBuffer& frame = Renderer::frameBuffer();
  return EncodeJpegRows(
      frame.width(), frame.height(),
      [&frame](int y, std::uint8_t* scratch) -> const std::uint8_t* {
        const Rgba8* src = frame.Line(frame.height() - 1 - y);
        for (int x = 0; x < frame.width(); ++x) {
          scratch[x * 3] = src[x].r;
          scratch[x * 3 + 1] = src[x].g;
          scratch[x * 3 + 2] = src[x].b;
        }
        return scratch;
      },
      quality);
}

bool SaveScreenshotPng(const std::string& path) {
  const FrameBuffer& frame = Renderer::frameBuffer();
  if (frame.empty()) {
    Log::Error("screenshot " + path + ": nothing has been rendered yet");
    return false;
  }
  Image image;
  image.width = frame.width();
  image.height = frame.height();
  image.channels = 4;
  // No flip here: the stored rows already run from the top line down.
  image.pixels.assign(frame.bytes(), frame.bytes() + frame.pitch() * frame.height());
  // The screen is opaque whatever effects left in the alpha channel.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  const auto png = EncodePng(image);
  if (png.empty()) return false;
  if (!WriteFileBytes(path, png)) return false;
  Log::Info("screenshot written: " + path);
  return true;
}

}  // namespace eng
