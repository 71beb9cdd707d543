// The ASCII fast path of the UTF-8 check agrees with a byte-at-a-time check
// wherever a bad or multi-byte sequence falls in or across an 8-byte run.
#include "net/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace aero {
namespace {

TEST(Utf8, AsciiRunsOfEveryLengthAroundABadOrWideSequence) {
  const std::string kFffd = "\xef\xbf\xbd";
  struct Case {
    std::string bytes;
    int replacements;  // -1: well-formed, kept as it is
  } cases[] = {
      {"\xff", 1},     {"\xc3", 1},      {"\xe4\xb8", 1},      {"\xed\xa0\x80", 3},
      {"\xc0\xaf", 2}, {"\xc3\xa9", -1}, {"\xe4\xb8\xad", -1}, {"\xf0\x9f\x98\x80", -1},
  };
  for (const Case& c : cases) {
    std::string middle = c.bytes;
    if (c.replacements >= 0) {
      middle.clear();
      for (int k = 0; k < c.replacements; ++k) middle += kFffd;
    }
    for (size_t before = 0; before < 20; ++before) {
      for (size_t after = 0; after < 12; ++after) {
        const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'b');
        SCOPED_TRACE(testing::Message() << before << "+" << c.bytes.size() << "+" << after);
        EXPECT_EQ(IsValidUtf8(text), c.replacements < 0);
        EXPECT_EQ(DecodeUtf8Lossy(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                  std::string(before, 'a') + middle + std::string(after, 'b'));
      }
    }
  }
  EXPECT_TRUE(IsValidUtf8(std::string(64, 'x')));
  EXPECT_TRUE(IsValidUtf8(""));
}

}  // namespace
}  // namespace aero
