#pragma once
// Hand-made payload bytes for the codec tests, built without NetMsg so the
// tests compare against an independent encoding.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace aero::test {

class WireBytes {
 public:
  WireBytes& I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  WireBytes& I64(int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  WireBytes& F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return I32(static_cast<int32_t>(u));
  }
  // Count then the bytes as given.
  WireBytes& Str(std::string_view s) {
    I32(static_cast<int32_t>(s.size()));
    return Raw(s);
  }
  WireBytes& Raw(std::string_view s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  WireBytes& Raw(std::initializer_list<uint8_t> b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  // A frame around everything so far: length prefix then the bytes.
  std::vector<uint8_t> Frame() const {
    WireBytes f;
    f.I32(static_cast<int32_t>(bytes_.size()));
    f.bytes_.insert(f.bytes_.end(), bytes_.begin(), bytes_.end());
    return f.bytes_;
  }
  const std::vector<uint8_t>& Get() const { return bytes_; }
  operator const std::vector<uint8_t>&() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace aero::test
