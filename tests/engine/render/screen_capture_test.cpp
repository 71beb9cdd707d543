// Reading the screen back: rectangle orientation and bounds, JPEG of the
// screen, PNG screenshots of the frame buffer.
#include "engine/render/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {

class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameBuffer& f = Renderer::frameBuffer();
    f.Resize(8, 6);
    f.Clear({0, 0, 255, 255});
    Painter p(f);
    p.FillRect({0, 0, 2, 1}, Color::Red());    // bottom left corner
    p.FillRect({6, 5, 8, 6}, Color::Green());  // top right corner
  }
};

TEST_F(ScreenCaptureTest, RectangleIsReadFromTheBottomLeftIntoRowsFromTheTop) {
  const Image all = ScreenCapture::ReadScreen();
  ASSERT_EQ(all.width, 8);
  ASSERT_EQ(all.height, 6);
  ASSERT_EQ(all.channels, 3);
  EXPECT_EQ(all.At(0, 5, 0), 255);  // bottom row of the picture = screen line 0
  EXPECT_EQ(all.At(7, 0, 1), 255);  // top row = the top line
  EXPECT_EQ(all.At(3, 3, 2), 255);

  const Image corner = ScreenCapture::ReadPixels(1, 0, 3, 2);
  ASSERT_EQ(corner.width, 3);
  EXPECT_EQ(corner.At(0, 1, 0), 255);  // screen (1, 0)
  EXPECT_EQ(corner.At(1, 1, 0), 0);    // screen (2, 0) is blue
  EXPECT_EQ(corner.At(1, 1, 2), 255);

  // Outside the buffer reads as black.
  const Image beyond = ScreenCapture::ReadPixels(6, 4, 4, 4);
  EXPECT_EQ(beyond.At(0, 2, 1), 255);  // screen (6, 5)
  EXPECT_EQ(beyond.At(3, 0, 0) + beyond.At(3, 0, 1) + beyond.At(3, 0, 2), 0);
  EXPECT_TRUE(ScreenCapture::ReadPixels(0, 0, 0, 5).empty());
}

TEST_F(ScreenCaptureTest, ScreenJpegDecodesToTheScreenSize) {
  const auto jpeg = ScreenCapture::EncodeScreenJpeg();
  const auto decoded = DecodeJpeg(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 8);
  EXPECT_EQ(decoded->height, 6);
}

TEST_F(ScreenCaptureTest, PngScreenshotHoldsTheFrameBuffer) {
  const std::string path = ::testing::TempDir() + "capture_test.png";
  ASSERT_TRUE(SaveScreenshotPng(path));
  const auto image = DecodePng(*ReadFileBytes(path));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 8);
  EXPECT_EQ(image->height, 6);
  EXPECT_EQ(image->At(0, 5, 0), 255);
  EXPECT_EQ(image->At(0, 5, 3), 255);
  std::remove(path.c_str());
  Log::Clear();
  EXPECT_FALSE(SaveScreenshotPng("/nonexistent-folder/shot.png"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "/nonexistent-folder/shot.png"));
}

}  // namespace
}  // namespace eng
