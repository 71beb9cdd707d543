/*
 * Checks how a message turns into bytes and back: writers are compared with byte sequences spelled
 * out by hand, and readers are fed payloads built with WireBytes. A string travels as a 4-byte
 * little-endian byte count followed by its UTF-8 text, and the first string of a payload serves as
 * the message name. Reads move one position forward through the payload; a read that doesn't fit
 * gives zero or an empty string and leaves the position alone, so many tests check readPos beside
 * the value. Malformed text is replaced on both the writing and the reading side.
 */
#include "net/net_msg.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/net/wire_bytes.h"

namespace aero {
namespace {

using test::WireBytes;

std::unique_ptr<NetMsg> MsgOf(const std::vector<uint8_t>& payload) {
  return NetMsg::FromPayload(payload);
}

// A count of 8 in four bytes plus the eight letters makes 12; there is no terminator and no field
// behind the name.
TEST(NetMsg, HeartbeatPayloadIsTwelveBytes) {
  NetMsg msg;
  msg.WriteString("HeatBeat");
  const std::vector<uint8_t> expected = {8, 0, 0, 0, 'H', 'e', 'a', 't', 'B', 'e', 'a', 't'};
  EXPECT_EQ(msg.Encode(), expected);
}

// -2 is 0xFFFFFFFE and 1.5f is 0x3FC00000, each sent lowest byte first. The empty string still
// costs four bytes, its zero count, which gives 4 + 4 + 8 + 4 = 20 bytes.
TEST(NetMsg, WritersAreLittleEndian) {
  NetMsg msg;
  msg.WriteInt(-2);
  msg.WriteFloat(1.5f);
  msg.WriteLong(0x0102030405060708LL);
  msg.WriteString("");
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 8, 7,
                                         6,    5,    4,    3,    2,    1,    0,    0,    0, 0};
  EXPECT_EQ(msg.Encode(), expected);
}

// The values sit where a wrong width or sign would show: -5000000000 doesn't fit in 32 bits, and
// INT_MIN has just the top bit set.
TEST(NetMsg, ReadsBackEveryType) {
  auto msg = MsgOf(WireBytes().Str("X").I32(INT_MIN).F32(-0.25f).I64(-5000000000LL).Str("ok"));
  EXPECT_EQ(msg->ReadString(), "X");
  EXPECT_EQ(msg->ReadInt(), INT_MIN);
  EXPECT_EQ(msg->ReadFloat(), -0.25f);
  EXPECT_EQ(msg->ReadLong(), -5000000000LL);
  EXPECT_EQ(msg->ReadString(), "ok");
  EXPECT_EQ(msg->Remaining(), 0u);
}

// Each case: a payload too short (or with a bad count) for one read at position 0.
struct ShortReadCase {
  const char* what;
  std::vector<uint8_t> payload;
  char reader;  // 'i' int, 'f' float, 'l' long, 's' string
};

class ShortRead : public ::testing::TestWithParam<ShortReadCase> {};

// The returned zero looks the same as a real zero on the wire, so the unmoved position is what
// tells a failed read from a good one. For a string this also means that a readable count is given
// back when the text behind it is too short: count 5 with 4 bytes left ends at position 0, not 4.
TEST_P(ShortRead, GivesZeroAndLeavesPosition) {
  const ShortReadCase& c = GetParam();
  auto msg = MsgOf(c.payload);
  switch (c.reader) {
    case 'i':
      EXPECT_EQ(msg->ReadInt(), 0);
      break;
    case 'f':
      EXPECT_EQ(msg->ReadFloat(), 0.0f);
      break;
    case 'l':
      EXPECT_EQ(msg->ReadLong(), 0);
      break;
    case 's':
      EXPECT_EQ(msg->ReadString(), "");
      break;
  }
  EXPECT_EQ(msg->readPos(), 0u) << c.what;
}

// INT_MAX catches a bounds check that adds the count to the position in 32 bits, where the sum
// would overflow. Tests are named by index because the descriptions hold spaces and signs that
// GoogleTest doesn't allow in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortRead,
    ::testing::Values(ShortReadCase{"empty int", {}, 'i'}, ShortReadCase{"empty string", {}, 's'},
                      ShortReadCase{"3 bytes int", {1, 2, 3}, 'i'},
                      ShortReadCase{"3 bytes float", {1, 2, 3}, 'f'},
                      ShortReadCase{"3 bytes string", {1, 0, 0}, 's'},
                      ShortReadCase{"7 bytes long", {1, 2, 3, 4, 5, 6, 7}, 'l'},
                      ShortReadCase{"count -1", WireBytes().I32(-1).Raw("abcd"), 's'},
                      ShortReadCase{"count INT_MAX", WireBytes().I32(INT_MAX).Raw("abcd"), 's'},
                      ShortReadCase{"count INT_MIN", WireBytes().I32(INT_MIN).Raw("abcd"), 's'},
                      ShortReadCase{"count one past end", WireBytes().I32(5).Raw("abcd"), 's'}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(NetMsg, FailedReadKeepsPositionForNarrowerReads) {
  // After a name, 4 bytes remain: a long fails, the int behind it still reads.
  auto msg = MsgOf(WireBytes().Str("N").I32(77));
  msg->ReadString();
  // The name took 4 + 1 bytes, so the position is 5 of 9: too little for the 8-byte long, just
  // enough for the int.
  const size_t pos = msg->readPos();
  EXPECT_EQ(msg->ReadLong(), 0);
  EXPECT_EQ(msg->readPos(), pos);
  EXPECT_EQ(msg->ReadInt(), 77);
  // Past the end every read stays zero and the position stays at the end.
  EXPECT_EQ(msg->ReadInt(), 0);
  EXPECT_EQ(msg->ReadString(), "");
  EXPECT_EQ(msg->readPos(), msg->Encode().size());
}

// A genuine empty string and a failed read both return ""; only the position differs, 4 here
// against 0 for a failure.
TEST(NetMsg, EmptyStringMovesByFour) {
  auto msg = MsgOf(WireBytes().Str("").I32(9));
  EXPECT_EQ(msg->ReadString(), "");
  EXPECT_EQ(msg->readPos(), 4u);
  EXPECT_EQ(msg->ReadInt(), 9);
}

// GetName goes back to the start wherever reading had got to, so code that calls it halfway
// through the fields must read the name again before the next field.
TEST(NetMsg, GetNameRewindsAndDoesNotConsume) {
  auto msg = MsgOf(WireBytes().Str("SCErrorTip").Str("x").I32(1));
  msg->ReadString();
  msg->ReadString();
  EXPECT_EQ(msg->GetName(), "SCErrorTip");
  EXPECT_EQ(msg->readPos(), 0u);
  EXPECT_EQ(msg->ReadString(), "SCErrorTip");
}

TEST(NetMsg, BadNameCountGivesEmptyName) {
  EXPECT_EQ(MsgOf(WireBytes().I32(-1).Raw("abcd"))->GetName(), "");
  EXPECT_EQ(MsgOf(WireBytes().I32(100).Raw("abcd"))->GetName(), "");
  EXPECT_EQ(MsgOf(WireBytes().Raw({0, 0, 0}))->GetName(), "");
  NetMsg unwritten;
  EXPECT_EQ(unwritten.GetName(), "");
}

// "A" fills bytes 0 to 4, so the second string starts at 5 and the payload ends after 11 bytes. At
// offset 9 two bytes are left, too few for a count.
TEST(NetMsg, PeekStringAtLeavesPosition) {
  auto msg = MsgOf(WireBytes().Str("A").Str("BC"));
  EXPECT_EQ(msg->PeekStringAt(5), "BC");
  EXPECT_EQ(msg->PeekStringAt(9), "");     // the count would start past the end
  EXPECT_EQ(msg->PeekStringAt(1000), "");  // far past the end
  EXPECT_EQ(msg->readPos(), 0u);
}

TEST(NetMsg, ChineseTextCountsUtf8Bytes) {
  const std::string text = "您已与服务器断开连接";  // 10 characters
  NetMsg msg;
  msg.WriteString(text);
  ASSERT_EQ(msg.Encode().size(), 4u + 30u);
  // The count is in bytes, not characters: 10 characters of 3 bytes each give 30, which fits in
  // the lowest count byte.
  EXPECT_EQ(msg.Encode()[0], 30);
  auto back = NetMsg::FromPayload(msg.Encode());
  EXPECT_EQ(back->ReadString(), text);
}

struct Utf8Case {
  std::vector<uint8_t> text;
  std::string decoded;
};

class MalformedUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// The int behind the text shows that the position moves by the count on the wire, not by the
// decoded length: 'a', 0xFF, 'b' is 3 bytes on the wire but 5 once decoded.
TEST_P(MalformedUtf8, DecodesToReplacementCharacter) {
  const Utf8Case& c = GetParam();
  WireBytes w;
  w.I32(static_cast<int32_t>(c.text.size()));
  for (uint8_t b : c.text) w.Raw({b});
  w.I32(5);
  auto msg = MsgOf(w);
  EXPECT_EQ(msg->ReadString(), c.decoded);
  EXPECT_EQ(msg->ReadInt(), 5);  // the read still moved past the whole count
}

// U+FFFD, the replacement character, in its three UTF-8 bytes.
const std::string kR = "\xEF\xBF\xBD";
// The number of replacements follows how far a sequence was valid. E4 B8 is a correct start that
// breaks off, so it gives one; in ED A0 80 the second byte is already not allowed after ED, so
// each of the three bytes is replaced by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUtf8,
    ::testing::Values(Utf8Case{{'a', 0xFF, 'b'}, "a" + kR + "b"},
                      Utf8Case{{0xC0, 0x80}, kR + kR},                        // overlong NUL
                      Utf8Case{{0xED, 0xA0, 0x80}, kR + kR + kR},             // surrogate
                      Utf8Case{{0xE4, 0xB8}, kR},                             // cut-off character
                      Utf8Case{{0xE4, 0xB8, 'x'}, kR + "x"},                  // cut inside the text
                      Utf8Case{{0xF4, 0x90, 0x80, 0x80}, kR + kR + kR + kR},  // > U+10FFFF
                      Utf8Case{{0xE4, 0xB8, 0xAD}, "中"},                     // well-formed stays
                      Utf8Case{{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80"}));

// The count must describe the text after replacement: two bytes go in, but "a" plus U+FFFD is
// written with a count of 4.
TEST(NetMsg, WriterReplacesMalformedText) {
  NetMsg msg;
  msg.WriteString(std::string("a\xFF", 2));
  EXPECT_EQ(msg.Encode(), WireBytes().Str("a" + kR).Get());
}

TEST(NetMsgBase, BaseFormsAreEmpty) {
  NetMsgBase base;
  EXPECT_TRUE(base.Encode().empty());
  EXPECT_EQ(base.GetName(), "");
  EXPECT_NE(base.Decode({}, 0, 0), nullptr);
}

// The stream is 10 bytes: "xx", the 6-byte string "Hi", then "yy". A length of 100 from offset 8
// is cut to the two bytes left, and a start past the end gives an empty message, not a null one.
TEST(NetMsg, DecodeCopiesTheRangeAndClamps) {
  const std::vector<uint8_t> stream = WireBytes().Raw("xx").Str("Hi").Raw("yy");
  NetMsg templ;
  auto msg = templ.Decode(stream, 2, 6);
  EXPECT_EQ(msg->Encode(), WireBytes().Str("Hi").Get());
  EXPECT_EQ(msg->GetName(), "Hi");
  EXPECT_EQ(templ.Decode(stream, 8, 100)->Encode(), WireBytes().Raw("yy").Get());
  EXPECT_TRUE(templ.Decode(stream, 50, 4)->Encode().empty());
}

}  // namespace
}  // namespace aero
