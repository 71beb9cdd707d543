/*
 * Pins the byte layout of the network messages against bytes written by hand, and reads payloads
 * back into message structs. Writing goes through proto::Build and then Encode or EncodeFrame;
 * reading goes through NetMsg::FromPayload and then proto::Read, which ReadFrom joins in one call.
 * WireBytes spells out the expected bytes, the name first and then the fields in wire order. Short
 * payloads and false list counts are tried as well. The last test takes both message lists and
 * puts each type through a write, a read and a second write.
 */
#include "net/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "net/frame_splitter.h"
#include "tests/net/wire_bytes.h"

namespace aero {
namespace {

using test::WireBytes;

template <class M>
std::vector<uint8_t> PayloadOf(const M& m) {
  return proto::Build(m).Encode();
}

template <class M>
M ReadFrom(const std::vector<uint8_t>& payload) {
  // The payload starts with the message name; Read then takes the fields from where the name
  // ended.
  auto msg = NetMsg::FromPayload(payload);
  return proto::Read<M>(*msg);
}

TEST(Catalogue, ChineseTextFrameCountsBytes) {
  const proto::SCErrorTip tip{"网络连接失败,请检查网络", 0};  // 11 CJK + one ASCII comma
  const std::vector<uint8_t> frame = EncodeFrame(proto::Build(tip));
  const std::vector<uint8_t> expected =
      WireBytes().Str("SCErrorTip").Str("网络连接失败,请检查网络").I32(0).Frame();
  EXPECT_EQ(frame, expected);
  // 4 + 10 (name) + 4 + 34 (text) + 4 = 56 payload bytes.
  EXPECT_EQ(frame[0], 56);
  // 4 bytes of frame length, 4 of name length and 10 of name come to 18, where the length of the
  // text starts, low byte first: 11 * 3 + 1 = 34.
  EXPECT_EQ(frame[18], 34);
  EXPECT_EQ(ReadFrom<proto::SCErrorTip>({frame.begin() + 4, frame.end()}).errorText,
            "网络连接失败,请检查网络");
}

TEST(Catalogue, ListFrameGolden) {
  const proto::CSBehaviorAffirm affirm{4, {7, -1}};
  // A list goes out as its count and then its elements, so {7, -1} becomes 2, 7, -1.
  EXPECT_EQ(EncodeFrame(proto::Build(affirm)),
            WireBytes().Str("CSBehaviorAffirm").I32(4).I32(2).I32(7).I32(-1).Frame());
  // With no ints: the name, the type and the int 0.
  EXPECT_EQ(PayloadOf(proto::CSBehaviorAffirm{5, {}}),
            WireBytes().Str("CSBehaviorAffirm").I32(5).I32(0).Get());
}

TEST(Catalogue, SenderLayouts) {
  EXPECT_EQ(PayloadOf(proto::HeatBeat{}), WireBytes().Str("HeatBeat").Get());
  // Guest registration: the name, the int 2 and the channel, nothing more.
  proto::CSRegister guest;
  guest.registerMode = 2;
  guest.channel = 7;
  // Set only to show that mode 2 leaves it out; the phone registration below writes this field.
  guest.account = "ignored";
  EXPECT_EQ(PayloadOf(guest), WireBytes().Str("CSRegister").I32(2).I32(7).Get());
  const proto::CSRegister phone{1, 3, "acc", "pw", "角色", "138", "1234", "张三", "id"};
  EXPECT_EQ(PayloadOf(phone), WireBytes()
                                  .Str("CSRegister")
                                  .I32(1)
                                  .I32(3)
                                  .Str("acc")
                                  .Str("pw")
                                  .Str("角色")
                                  .Str("138")
                                  .Str("1234")
                                  .Str("张三")
                                  .Str("id")
                                  .Get());
  // A flare: the int 3 and target 0.
  EXPECT_EQ(PayloadOf(proto::CSRocketSync{3, 0}),
            WireBytes().Str("CSRocketSync").I32(3).I32(0).Get());
  EXPECT_EQ(
      PayloadOf(proto::CSPosSync_Ai{-2, 1, 2, 3, 4, 5, 6}),
      WireBytes().Str("CSPosSync_Ai").I32(-2).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).Get());
  EXPECT_EQ(PayloadOf(proto::CSControlSycn{-1, 1}),
            WireBytes().Str("CSControlSycn").I32(-1).I32(1).Get());
}

TEST(Catalogue, LoginBackFailureCarriesOnlyTheResult) {
  // Bytes behind a failed result are not read into the profile.
  const auto m = ReadFrom<proto::SCLoginBack>(
      WireBytes().Str("SCLoginBack").I32(1).Str("acc").Str("pw").Get());
  // Here 0 means success, while SCRegisterBack below succeeds on 1.
  EXPECT_EQ(m.result, 1);
  EXPECT_EQ(m.account, "");
  EXPECT_EQ(m.profile.userId, 0);
}

TEST(Catalogue, LoginBackSuccessFillsEveryFieldInOrder) {
  const auto m = ReadFrom<proto::SCLoginBack>(WireBytes()
                                                  .Str("SCLoginBack")
                                                  .I32(0)
                                                  .Str("acc")
                                                  .Str("pw")
                                                  .Str("飞行员")
                                                  .I32(1001)
                                                  .Str("联盟")
                                                  .I64(5000000000LL)
                                                  .I32(9)
                                                  .I32(120)
                                                  .Str("上尉")
                                                  .I32(6)
                                                  .I32(2)
                                                  .Get());
  EXPECT_EQ(m.account, "acc");
  EXPECT_EQ(m.password, "pw");
  EXPECT_EQ(m.profile.playerName, "飞行员");
  EXPECT_EQ(m.profile.userId, 1001);
  EXPECT_EQ(m.profile.unionName, "联盟");
  // 5000000000 doesn't fit in 32 bits, so reading this field as an I32 would fail here and shift
  // the fields after it.
  EXPECT_EQ(m.profile.gold, 5000000000LL);
  EXPECT_EQ(m.profile.loginExtra, 9);
  EXPECT_EQ(m.profile.flyMinutes, 120);
  EXPECT_EQ(m.profile.rankName, "上尉");
  EXPECT_EQ(m.profile.skinNum, 6);
  EXPECT_EQ(m.profile.lineNum, 2);
}

TEST(Catalogue, RegisterBackSucceedsOnOne) {
  const auto fail = ReadFrom<proto::SCRegisterBack>(
      WireBytes().Str("SCRegisterBack").I32(0).Str("a").Str("b").Get());
  EXPECT_EQ(fail.account, "");
  const auto ok = ReadFrom<proto::SCRegisterBack>(
      WireBytes().Str("SCRegisterBack").I32(1).Str("a").Str("b").Get());
  EXPECT_EQ(ok.account, "a");
  EXPECT_EQ(ok.password, "b");
}

TEST(Catalogue, FightEndRewardBlockOnlyUnlessResultThree) {
  // With result 3 the count of rows, 1, follows at once, and the row starts with team 2. Were the
  // reward block read here too, that 1 would land in gold.
  const auto three = ReadFrom<proto::SCFightEnd>(WireBytes()
                                                     .Str("SCFightEnd")
                                                     .I32(3)
                                                     .I32(1)
                                                     .I32(2)
                                                     .Str("甲")
                                                     .Str("")
                                                     .I32(5)
                                                     .I32(1)
                                                     .I32(0)
                                                     .I32(7)
                                                     .Get());
  EXPECT_EQ(three.gold, 0);
  ASSERT_EQ(three.rows.size(), 1u);
  EXPECT_EQ(three.rows[0].teamNum, 2);
  EXPECT_EQ(three.rows[0].name, "甲");
  EXPECT_EQ(three.rows[0].playerId, 7);

  // With result 1, four ints and two rank names stand between the result and the row count, which
  // is 0 here.
  const auto won = ReadFrom<proto::SCFightEnd>(WireBytes()
                                                   .Str("SCFightEnd")
                                                   .I32(1)
                                                   .I32(300)
                                                   .I32(50)
                                                   .I32(80)
                                                   .I32(100)
                                                   .Str("少尉")
                                                   .Str("中尉")
                                                   .I32(0)
                                                   .Get());
  EXPECT_EQ(won.gold, 300);
  EXPECT_EQ(won.needExp, 100);
  EXPECT_EQ(won.upLevel, "中尉");
  EXPECT_TRUE(won.rows.empty());
}

TEST(Catalogue, ScienceRowsDifferInLength) {
  const auto m = ReadFrom<proto::SCGetScienceBack>(WireBytes()
                                                       .Str("SCGetScienceBack")
                                                       .I32(2)
                                                       .I32(1)
                                                       .Str("攻击")
                                                       .I32(3)
                                                       .F32(1.5f)
                                                       .I32(1)
                                                       .I64(3600)
                                                       .I32(2)
                                                       .Str("防御")
                                                       .I32(4)
                                                       .F32(2.5f)
                                                       .I32(0)
                                                       .Get());
  ASSERT_EQ(m.sciences.size(), 2u);
  EXPECT_EQ(m.sciences[0].secondsLeft, 3600);
  // Only the first row has a flag of 1, and so an I64 behind it. The right id here shows that the
  // reader took those 8 bytes for the first row and stood at the start of the second.
  EXPECT_EQ(m.sciences[1].scienceId, 2);
  EXPECT_EQ(m.sciences[1].propertyName, "防御");
  EXPECT_EQ(m.sciences[1].propertyValue, 2.5f);
  EXPECT_EQ(m.sciences[1].secondsLeft, 0);
}

TEST(Catalogue, PlayerDateChangeByKind) {
  const auto tail = WireBytes().I64(77).I32(5).Str("少校");
  // The bytes behind the kind are the same each time, so the kind alone decides how much is read:
  // nothing for 0 and 3, the gold for 1, all three fields for 2. The 5 lies 8 bytes in, so kind 2
  // has to read the 77 first.
  auto kind = [&](int32_t k) {
    WireBytes w;
    w.Str("SCPlayerDateChange").I32(k);
    for (uint8_t b : tail.Get()) w.Raw({b});
    return ReadFrom<proto::SCPlayerDateChange>(w);
  };
  for (int32_t k : {0, 3}) {
    const auto m = kind(k);
    EXPECT_EQ(m.gold, 0) << k;
    EXPECT_EQ(m.rankName, "") << k;
  }
  EXPECT_EQ(kind(1).gold, 77);
  EXPECT_EQ(kind(1).flyMinutes, 0);
  EXPECT_EQ(kind(2).flyMinutes, 5);
  EXPECT_EQ(kind(2).rankName, "少校");
}

TEST(Catalogue, ShortMessageReadsMissingFieldsAsZero) {
  const auto m = ReadFrom<proto::SCPosSycn>(WireBytes().Str("SCPosSycn").I32(12).F32(3).Get());
  EXPECT_EQ(m.userId, 12);
  EXPECT_EQ(m.posX, 3.0f);
  EXPECT_EQ(m.posY, 0.0f);
  EXPECT_EQ(m.eulerZ, 0.0f);
}

// List counts against what the payload holds.
struct CountCase {
  const char* what;
  // The count written to the payload, which may be negative or far above the number of rows that
  // follow it.
  int32_t count;
  int rowsPresent;
  size_t rowsRead;
};

class ListCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ListCount, NeverReadsPastThePayload) {
  const CountCase& c = GetParam();
  WireBytes w;
  w.Str("SCGetLineInfoBack").I32(0).I32(c.count);
  // With an empty text each row is as small as it can be, 4 * 4 = 16 bytes, so three rows leave
  // exactly 48 bytes after the count.
  for (int i = 0; i < c.rowsPresent; ++i) w.I32(i + 1).I32(1).Str("").I32(8000 + i);
  const auto m = ReadFrom<proto::SCGetLineInfoBack>(w);
  EXPECT_EQ(m.lines.size(), c.rowsRead) << c.what;
  for (size_t i = 0; i < m.lines.size() && static_cast<int>(i) < c.rowsPresent; ++i) {
    EXPECT_EQ(m.lines[i].port, 8000 + static_cast<int32_t>(i));
  }
}

// Counts of 4 and INT_MAX over three rows both come down to 48 / 16 = 3, and negative ones to 0
// even with rows present. The cases are named by index, since their texts hold spaces and commas,
// which a gtest name can't.
INSTANTIATE_TEST_SUITE_P(Cases, ListCount,
                         ::testing::Values(CountCase{"exact", 3, 3, 3}, CountCase{"zero", 0, 2, 0},
                                           CountCase{"negative", -5, 2, 0},
                                           CountCase{"INT_MIN", INT_MIN, 2, 0},
                                           CountCase{"one too many", 4, 3, 3},
                                           CountCase{"huge", INT_MAX, 3, 3},
                                           CountCase{"huge, no rows", INT_MAX, 0, 0}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Catalogue, CountBoundUsesTheSmallestRow) {
  // One row with a long text leaves room for more minimal rows: a count of
  // 1000 reads the real row and then only as many rows as minimal rows would
  // fit in the rest of the payload.
  WireBytes w;
  w.Str("SCGetLineInfoBack").I32(0).I32(1000);
  // This row takes 4 + 4 + 4 + 40 + 4 = 56 bytes, all that is left. 56 / 16 rounds down to 3, so
  // two more rows are read past the end, where missing fields read as zero.
  w.I32(1).I32(0).Str(std::string(40, 'a')).I32(1);
  const auto m = ReadFrom<proto::SCGetLineInfoBack>(w);
  // 56 bytes left after the count; a minimal row is 16 bytes.
  EXPECT_EQ(m.lines.size(), 3u);
  EXPECT_EQ(m.lines[0].ip, std::string(40, 'a'));
  // A text counts as its 4 length bytes alone. A ScoreRow has five ints and two texts, so 7 * 4 =
  // 28.
  EXPECT_EQ(proto::MinWireSize<proto::LineRow>(), 16u);
  EXPECT_EQ(proto::MinWireSize<proto::FighterRecord>(), 96u);
  EXPECT_EQ(proto::MinWireSize<proto::ScoreRow>(), 28u);
}

TEST(Catalogue, FightStartHeaderThenOneRecordAtATime) {
  proto::SCFightStart start{2, 300, 0.1f, 5.0f, {}};
  for (int i = 0; i < 3; ++i) {
    proto::FighterRecord r;
    r.userId = i == 2 ? -1 : 100 + i;
    r.playerName = "飞" + std::to_string(i);
    r.addSpeedEnergyRecover = 0.5f * static_cast<float>(i);
    start.fighters.push_back(r);
  }
  auto msg = NetMsg::FromPayload(proto::Build(start).Encode());
  proto::SCFightStart header;
  // ReadHeader returns the row count and leaves the message at the first row, so the rows have to
  // be read right after it, in order.
  const int32_t n = proto::SCFightStart::ReadHeader(*msg, header);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(header.fightMode, 2);
  EXPECT_EQ(header.fightTime, 300);
  EXPECT_EQ(header.rebirthInterval, 5.0f);
  for (int i = 0; i < n; ++i) {
    const auto r = proto::ReadRow<proto::FighterRecord>(*msg);
    EXPECT_EQ(r.userId, start.fighters[i].userId);
    EXPECT_EQ(r.playerName, start.fighters[i].playerName);
    EXPECT_EQ(r.addSpeedEnergyRecover, start.fighters[i].addSpeedEnergyRecover);
  }
  EXPECT_EQ(msg->Remaining(), 0u);
}

// Fills every field with a distinct value and every list with two rows.
class Filler {
 public:
  // One counter serves all the types, so no number comes twice within a message and swapped fields
  // would show.
  void operator()(int32_t& v) { v = ++k_; }
  void operator()(float& v) { v = static_cast<float>(++k_) * 0.5f; }
  void operator()(int64_t& v) { v = static_cast<int64_t>(++k_) * 10000000000LL; }
  void operator()(std::string& v) { v = "字段" + std::to_string(++k_); }
  template <class Row>
  void List(std::vector<Row>& rows) {
    // With two rows, the second one shows whether the first was read to its exact end.
    rows.resize(2);
    for (Row& r : rows) Item(r);
  }
  template <class Row>
  void Item(Row& r) {
    // A list may hold plain values, which go back to the overloads above, or structs, which list
    // their own fields. The branch must be if constexpr, since a plain value has no Fields to
    // compile.
    if constexpr (proto::WireScalar<Row>) {
      (*this)(r);
    } else {
      Row::Fields(r, *this);
    }
  }

 private:
  int32_t k_ = 0;
};

TEST(Catalogue, EveryMessageReadsBackWhatWasWritten) {
  auto check = []<class M>() {
    M original{};
    Filler filler;
    M::Fields(original, filler);
    const NetMsg built = proto::Build(original);
    auto received = NetMsg::FromPayload(built.Encode());
    EXPECT_EQ(received->GetName(), M::kName);
    const M back = proto::Read<M>(*received);
    EXPECT_EQ(received->Remaining(), 0u) << M::kName;
    // Encoded bytes are compared instead of structs, so a field that a message leaves out for its
    // mode can't cause a mismatch.
    EXPECT_EQ(proto::Build(back).Encode(), built.Encode()) << M::kName;
  };
  proto::ClientToServer::ForEach(check);
  proto::ServerToClient::ForEach(check);
  // A message added to or taken from either list needs its number changed here.
  EXPECT_EQ(proto::ClientToServer::size, 56u);
  EXPECT_EQ(proto::ServerToClient::size, 43u);
}

}  // namespace
}  // namespace aero
