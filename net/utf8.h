#pragma once
// UTF-8 checks for message texts. Network bytes are never trusted to be valid
// UTF-8: malformed sequences become U+FFFD instead of failing the read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace aero {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// `count` bytes decoded as UTF-8 and re-encoded: well-formed sequences are kept,
// each maximal ill-formed subpart becomes one U+FFFD (EF BF BD).
std::string DecodeUtf8Lossy(const uint8_t* bytes, size_t count);

}  // namespace aero
