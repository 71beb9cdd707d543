// Clips: the shipped ones load by resource path; missing and bad files are
// logged once per path and load as null; the WAV reader keeps to the bytes.
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

// A RIFF WAVE file from its chunks.
std::vector<std::uint8_t> Riff(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
  // The size in a RIFF header counts the WAVE tag as well as the chunks, so the tag is the start
  // of the body.
  std::vector<std::uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& [tag, data] : chunks) {
    body.insert(body.end(), tag.begin(), tag.end());
    const std::uint32_t n = std::uint32_t(data.size());
    // Sizes go out low byte first whatever the machine's own byte order: 8 becomes 08 00 00 00.
    for (int i = 0; i < 4; ++i) body.push_back(std::uint8_t(n >> (8 * i)));
    body.insert(body.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's size, so a
    // 3-byte chunk takes 4 bytes after its header.
    if (n & 1) body.push_back(0);
  }
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  // Leaves out the RIFF tag and the size field itself, so the finished file is n + 8 bytes long.
  const std::uint32_t n = std::uint32_t(body.size());
  for (int i = 0; i < 4; ++i) file.push_back(std::uint8_t(n >> (8 * i)));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Gives the 16-byte body of a "fmt " chunk, where format 1 is PCM and 3 is floating point. Nothing
// is checked, so a test can describe a clip with no channels.
std::vector<std::uint8_t> Format(int format, int channels, int rate, int bits) {
  // Bytes in one frame, a sample for each channel: 2 channels of 16 bits give 4, and at 44100
  // frames a second the byte rate is 176400.
  const int align = channels * bits / 8;
  auto le = [](std::vector<std::uint8_t>& v, std::uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
  };
  std::vector<std::uint8_t> f;
  le(f, format, 2);
  le(f, channels, 2);
  le(f, rate, 4);
  le(f, rate * align, 4);
  le(f, align, 2);
  le(f, bits, 2);
  return f;
}

// As little-endian signed 16-bit values these are 1, -1, -32768 and 32767, which covers both ends
// of the range. Read as stereo, the same bytes make two frames.
const std::vector<std::uint8_t> kFourSamples = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};

// The refused RIFF cases each depart from the accepted mono file in one respect. The order of
// chunks matters: data that comes before its format is refused, while an unknown chunk between the
// two is skipped together with its pad byte.
TEST(AudioClipTest, TheWavReaderTakesPcm16AndRefusesTheRest) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t frames;  // 0 = refused
  } cases[] = {
      {"mono", Riff({{"fmt ", Format(1, 1, 8000, 16)}, {"data", kFourSamples}}), 4},
      {"stereo", Riff({{"fmt ", Format(1, 2, 44100, 16)}, {"data", kFourSamples}}), 2},
      {"an odd chunk before the data",
       Riff({{"fmt ", Format(1, 1, 8000, 16)}, {"LIST", {1, 2, 3}}, {"data", kFourSamples}}), 4},
      {"8-bit", Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"data", kFourSamples}}), 0},
      {"float", Riff({{"fmt ", Format(3, 1, 8000, 16)}, {"data", kFourSamples}}), 0},
      {"no channels", Riff({{"fmt ", Format(1, 0, 8000, 16)}, {"data", kFourSamples}}), 0},
      {"data first", Riff({{"data", kFourSamples}, {"fmt ", Format(1, 1, 8000, 16)}}), 0},
      {"no data", Riff({{"fmt ", Format(1, 1, 8000, 16)}}), 0},
      {"not RIFF", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = AudioClip::FromWav(c.bytes, "x", error);
    if (c.frames == 0) {
      EXPECT_FALSE(clip) << c.what;
      // A refusal has to come with a reason, since a null clip alone tells the caller nothing.
      EXPECT_FALSE(error.empty()) << c.what;
    } else {
      ASSERT_TRUE(clip) << c.what << ": " << error;
      EXPECT_EQ(clip->frames(), c.frames) << c.what;
    }
  }
  // Samples are little-endian and signed; a data size past the file's end
  // keeps the whole frames that are there.
  std::string error;
  auto bytes = Riff({{"fmt ", Format(1, 1, 8000, 16)}, {"data", kFourSamples}});
  // Drops the last byte while the header still claims 8 bytes of data. The 7 that remain hold
  // three whole samples, and the odd byte of the fourth is left out.
  bytes.resize(bytes.size() - 1);
  auto clip = AudioClip::FromWav(bytes, "x", error);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{1, -1, -32768}));
  EXPECT_DOUBLE_EQ(clip->length(), 3.0 / 8000);
}

// Runs against the asset folder of the source tree. The folder, the clip cache and the log are
// shared by the whole process, so they are set up again for each test.
class AudioClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("AEROLARK_SOURCE_DIR");
    // A fatal failure in SetUp keeps the test body from running, and it stops here before a null
    // pointer is made into a string.
    ASSERT_TRUE(source);
    Paths::SetAssetFolder(std::string(source) + "/assets");
    AudioClip::ClearCache();
    Log::Clear();
  }
  void TearDown() override {
    Paths::SetAssetFolder("");
    AudioClip::ClearCache();
  }
  // Counts lines, not occurrences: a line that holds the text twice still adds one.
  static int LinesWith(const std::string& text) {
    int n = 0;
    for (const LogLine& line : Log::Lines()) n += line.text.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(AudioClipFiles, TheShippedClipsLoadByResourcePath) {
  for (const char* path :
       {"Music/Bgm_Main", "Music/Bgm_Fight", "Music/Jet", "Music/Jet_plus", "Music/Other/Click",
        "Music/Other/Count", "Music/Other/GetProp", "Music/Other/LockError", "Music/Other/MailTip",
        "Music/Other/NewProp", "Music/Fight/Gun", "Music/Fight/Rocket", "Music/Fight/HotCheat",
        "Music/Fight/LockAlarm", "Music/Fight/Explode"}) {
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip) << path;
    EXPECT_EQ(clip->path(), path);
    EXPECT_GT(clip->length(), 0.0) << path;
    // Compares the pointers, so a second load that read an equal clip from disk again would fail.
    EXPECT_EQ(AudioClip::Load(path), clip) << "cached";
    // Mono at a rate that carries a jet's hiss and a click, with headroom.
    EXPECT_GE(clip->rate(), 22050) << path;
    EXPECT_EQ(clip->channels(), 1) << path;
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t s : clip->samples()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 26000) << path << " leaves the mix no headroom";
    EXPECT_GT(peak, 8000) << path << " is too quiet to hear";
  }
  // The loops end where they begin: no click at the seam.
  for (const char* path : {"Music/Bgm_Main", "Music/Bgm_Fight", "Music/Jet", "Music/Jet_plus",
                           "Music/Fight/LockAlarm"}) {
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip) << path;
    const auto& s = clip->samples();
    // A loop plays its first sample right after its last, so a large step between the two would be
    // heard as a click.
    EXPECT_LT(std::abs(int(s.back()) - int(s.front())), 2500) << path;
  }
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "audio clip"));
}

TEST_F(AudioClipFiles, ALoadedFileHoldsEverySampleTheFileHas) {
  // The start screen's music: hundreds of kilobytes, read in one piece.
  const std::string file =
      std::string(std::getenv("AEROLARK_SOURCE_DIR")) + "/assets/Music/Bgm_Main.wav";
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as the declaration
  // of a function.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // A file that failed to open would give no bytes, so this also proves the read worked before the
  // two clips are compared.
  ASSERT_GT(bytes.size(), 100000u);
  std::string error;
  // The test reads the bytes itself and parses them, so a Load that stopped short would give fewer
  // samples than this clip.
  const auto parsed = AudioClip::FromWav(bytes, "Music/Bgm_Main", error);
  const auto loaded = AudioClip::Load("Music/Bgm_Main");
  ASSERT_TRUE(parsed) << error;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->samples(), parsed->samples());
  EXPECT_EQ(loaded->rate(), parsed->rate());
}

TEST_F(AudioClipFiles, MissingAndBadFilesAreLoggedOncePerPath) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("aerolark_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Music");
  std::ofstream(dir / "Music" / "Bad.wav") << "not a sound";
  // Replaces the folder chosen in SetUp; TearDown sets it again afterwards.
  Paths::SetAssetFolder(dir.string());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(AudioClip::Load("Music/Missing"));
    EXPECT_FALSE(AudioClip::Load("Music/Bad"));
  }
  // Three loads of each path leave one line. The count is exact because SetUp cleared both the log
  // and the cache.
  EXPECT_EQ(LinesWith("Music/Missing"), 1);
  EXPECT_EQ(LinesWith("Music/Bad"), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "audio clip not found: Music/Missing"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
