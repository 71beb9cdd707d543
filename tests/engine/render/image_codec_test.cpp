// PNG and JPEG: round trips, sizes, and failures that are logged, not thrown.
#include "engine/render/image_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace eng {
namespace {

// Red rises across, green rises down and blue stays at 128. Both sides must be at least 2, since w
// - 1 and h - 1 are divisors. Alpha falls by one per column, so lost or shifted alpha shows up in
// a comparison.
Image Gradient(int w, int h, int channels) {
  Image image{w, h, channels, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.pixels.push_back(std::uint8_t(x * 255 / (w - 1)));
      image.pixels.push_back(std::uint8_t(y * 255 / (h - 1)));
      image.pixels.push_back(128);
      if (channels == 4) image.pixels.push_back(std::uint8_t(255 - x));
    }
  }
  return image;
}

TEST(ImageCodecTest, PngRoundTripIsExact) {
  for (int channels : {3, 4}) {
    const Image original = Gradient(37, 21, channels);
    const auto png = EncodePng(original);
    ASSERT_FALSE(png.empty());
    // A PNG signature holds the letters PNG from its second byte on.
    EXPECT_EQ(png[1], 'P');
    const auto decoded = DecodePng(png);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 37);
    ASSERT_EQ(decoded->height, 21);
    ASSERT_EQ(decoded->channels, 4);  // always decoded as RGBA
    for (int y = 0; y < 21; ++y) {
      for (int x = 0; x < 37; ++x) {
        // Only the channels the source has are compared; for a three-channel source the decoder
        // has to fill in alpha as 255, checked below.
        for (int c = 0; c < channels; ++c) ASSERT_EQ(decoded->At(x, y, c), original.At(x, y, c));
        if (channels == 3) {
          ASSERT_EQ(decoded->At(x, y, 3), 255);
        }
      }
    }
  }
}

TEST(ImageCodecTest, JpegKeepsSizeAndRoughlyTheColours) {
  for (int channels : {3, 4}) {
    const Image original = Gradient(64, 48, channels);
    const auto jpeg = EncodeJpeg(original);
    // Stops the test here on an empty result, before the marker bytes are indexed.
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);  // start-of-image marker
    EXPECT_EQ(jpeg[1], 0xD8);
    const auto decoded = DecodeJpeg(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
    EXPECT_EQ(decoded->channels, 3);
    // JPEG is lossy, so one inner pixel is compared with a margin. At 40, 10 the source red is 40
    // * 255 / 63 = 161 and green is 10 * 255 / 47 = 54.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(decoded->At(40, 10, c), original.At(40, 10, c), 12);
  }
  // Higher quality, more bytes.
  EXPECT_GT(EncodeJpeg(Gradient(64, 48, 3), 95).size(), EncodeJpeg(Gradient(64, 48, 3), 20).size());
}

TEST(ImageCodecTest, BadInputFailsSoftlyWithALogLine) {
  // Emptied first so that the log lines checked at the end come from the calls below.
  Log::Clear();
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_FALSE(DecodePng(junk));
  EXPECT_FALSE(DecodeJpeg(junk));
  EXPECT_FALSE(DecodePng({}));
  EXPECT_FALSE(DecodeJpeg({}));
  // A JPEG cut short after its header is reported, not a crash.
  auto jpeg = EncodeJpeg(Gradient(16, 16, 3));
  jpeg.resize(jpeg.size() / 4);
  auto partial = DecodeJpeg(jpeg);  // libjpeg pads a truncated stream; either way no crash
  if (partial) {
    EXPECT_EQ(partial->width, 16);
  }
  // A 4 by 4 picture with 3 channels needs 48 bytes and this one has 10, so the encoders must
  // compare sizes before reading rows.
  Image wrong{4, 4, 3, std::vector<std::uint8_t>(10)};
  EXPECT_TRUE(EncodePng(wrong).empty());
  EXPECT_TRUE(EncodeJpeg(wrong).empty());
  EXPECT_TRUE(EncodeJpeg(Image{}).empty());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "PNG decoding failed"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "JPEG decoding failed"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "not a valid picture"));
}

TEST(ImageCodecTest, FilesAreWrittenWholeAndReadBack) {
  const std::string path = ::testing::TempDir() + "codec_test.bin";
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
  ASSERT_TRUE(WriteFileBytes(path, bytes));
  // The second write is shorter than the first, so bytes left over from the old four would make
  // the read-back differ.
  ASSERT_TRUE(WriteFileBytes(path, std::vector<std::uint8_t>{7}));  // replaces
  EXPECT_EQ(*ReadFileBytes(path), std::vector<std::uint8_t>{7});
  EXPECT_FALSE(ReadFileBytes(path + ".missing"));
  Log::Clear();
  // The parent folder does not exist, so the write has to report failure and name the path in the
  // log.
  EXPECT_FALSE(WriteFileBytes("/nonexistent-folder/x.png", bytes));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot write /nonexistent-folder/x.png"));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace eng
