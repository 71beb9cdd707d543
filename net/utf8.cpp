#include "net/utf8.h"

#include <cstdint>
#include <cstring>

namespace aero {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence at bytes[i], or 0 when it is malformed;
// `bad` receives the length of the maximal ill-formed subpart (at least 1).
size_t SequenceAt(const uint8_t* bytes, size_t count, size_t i, size_t& bad) {
  const uint8_t lead = bytes[i];
  bad = 1;
  if (lead < 0x80) return 1;
  size_t need = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= count) return 0;
    const uint8_t b = bytes[i + k];
    const uint8_t min = k == 1 ? lo : 0x80;
    const uint8_t max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return 0;
    bad = k + 1;
  }
  return need + 1;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    // Most text on the wire is ASCII: skip it eight bytes at a time.
    if (size - i >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    size_t bad = 0;
    const size_t n = SequenceAt(bytes, size, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string DecodeUtf8Lossy(const uint8_t* bytes, size_t count) {
  std::string out;
  if (count == 0) return out;
  out.reserve(count);
  size_t i = 0;
  while (i < count) {
    // The longest well-formed run from i is copied in one piece.
    const size_t start = i;
    size_t bad = 1;
    while (i < count) {
      if (count - i >= 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if ((word & 0x8080808080808080ull) == 0) {
          i += 8;
          continue;
        }
      }
      if (bytes[i] < 0x80) {
        ++i;
        continue;
      }
      const size_t n = SequenceAt(bytes, count, i, bad);
      if (n == 0) break;
      i += n;
    }
    out.append(reinterpret_cast<const char*>(bytes + start), i - start);
    if (i < count) {  // a maximal ill-formed subpart of `bad` bytes
      out += kReplacement;
      i += bad;
    }
  }
  return out;
}

}  // namespace aero
