/*
 * Reads 16-bit PCM WAV files into immutable clips that callers share, and keeps them by path. Load
 * answers from the cache or reads the file up to a size limit, then hands the bytes to FromWav,
 * which walks the RIFF chunks. FromWav touches no file, cache or log and reports through its error
 * string, which Load logs. The cache has no lock, so calls to Load and ClearCache must not
 * overlap.
 */
#include "engine/audio/audio_clip.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

// Little-endian on any machine: 44 AC 00 00 gives 44100. The caller must make sure four bytes are
// there. Each byte is widened before its shift, since a high byte shifted by 24 would not fit a
// signed int.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

// Failures are cached as null so each bad path is logged once.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  return cache;
}

}  // namespace

AudioClip::AudioClip(std::string path, int rate, int channels, std::vector<std::int16_t> samples)
    : path_(std::move(path)), rate_(rate), channels_(channels), samples_(std::move(samples)) {}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes,
                                                    std::string path, std::string& error) {
  if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  // Each chunk is a 4-byte tag, a 4-byte size and a body. The condition guarantees a whole header,
  // so the subtraction below cannot wrap.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    // A chunk may claim more than the file holds (streamed writers); take what is there.
    const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
    if (Tag(bytes, at, "fmt ")) {
      if (available < 16) {
        error = "short format chunk";
        return nullptr;
      }
      std::uint16_t format = U16(bytes, body);
      // The real format code is the first two bytes of the sub-format at offset 24, hence the need
      // for 26 bytes.
      if (format == 0xFFFE && available >= 26) format = U16(bytes, body + 24);  // extensible
      channels = U16(bytes, body + 2);
      rate = int(U32(bytes, body + 4));
      bits = U16(bytes, body + 14);
      if (format != 1 || bits != 16) {
        error = "not 16-bit PCM";
        return nullptr;
      }
      // Channels must not be zero, as the frame count divides by them. A rate too big for int has
      // turned negative and is refused here.
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        error = "unsupported channels or rate";
        return nullptr;
      }
      haveFormat = true;
    } else if (Tag(bytes, at, "data")) {
      if (!haveFormat) {
        error = "data before format";
        return nullptr;
      }
      // Rounds down to whole frames: 10 bytes of stereo give 2 frames, 4 samples, and the last 2
      // bytes are dropped.
      const std::size_t frames = available / (2u * channels);
      std::vector<std::int16_t> samples(frames * channels);
      if constexpr (std::endian::native == std::endian::little) {
        // The file's byte order is the machine's: the samples as they are.
        std::memcpy(samples.data(), bytes.data() + body, samples.size() * sizeof(std::int16_t));
      } else {
        for (std::size_t i = 0; i < samples.size(); ++i) {
          samples[i] = std::int16_t(U16(bytes, body + 2 * i));
        }
      }
      return std::make_shared<const AudioClip>(std::move(path), rate, channels, std::move(samples));
    }
    // A chunk that runs past the end is the last one.
    if (size > bytes.size() - body) break;
    at = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  const std::string file = Paths::AssetFolder() + "/" + std::string(path) + ".wav";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("audio clip not found: " + std::string(path) + " (" + file + ")");
  } else {
    std::vector<std::uint8_t> bytes;
    // The whole file in one read when its size is known (the start screen's
    // music is a few hundred kilobytes, read before the first frame); what
    // is left (a file that grew, or one of unknown size) piece by piece.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    // A file over the limit skips this step, and the loop below stops soon after passing the
    // limit, so memory stays bounded.
    if (!sizeError && size <= kMaxFileBytes) {
      bytes.resize(static_cast<std::size_t>(size));
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
      bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    char buffer[8192];
    // The last, short read fails but still has a count: 20000 bytes arrive as 8192, 8192 and 3616.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
      bytes.insert(bytes.end(), buffer, buffer + in.gcount());
      if (bytes.size() > kMaxFileBytes) break;
    }
    std::string error;
    if (bytes.size() > kMaxFileBytes) {
      error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
      clip = FromWav(bytes, std::string(path), error);
    }
    if (!clip) Log::Error("audio clip " + std::string(path) + " is not usable: " + error);
  }
  // A file that appears after a failed load is not seen until ClearCache.
  cache.emplace(std::string(path), clip);
  return clip;
}

void AudioClip::ClearCache() {
  // Clips still held elsewhere stay valid, and the next Load of their path makes a new one.
  Cache().clear();
}

}  // namespace eng
