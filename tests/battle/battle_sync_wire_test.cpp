// Golden bytes of the aircraft's sync messages, written by hand from the
// message tables (name string, then the fields, little-endian), in both
// directions: what the client builds and what it reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/frame_splitter.h"
#include "net/net_msg.h"
#include "tests/net/wire_bytes.h"

namespace aero::test {
namespace {

template <class M>
M ReadPayload(const std::vector<uint8_t>& payload) {
  auto msg = NetMsg::FromPayload(payload);
  return proto::Read<M>(*msg);
}

TEST(BattleSyncWire, CSPosSyncFrameByteByByte) {
  // clang-format off
  const std::vector<uint8_t> frame = {
      0x25, 0x00, 0x00, 0x00,  // payload length 37
      0x09, 0x00, 0x00, 0x00, 'C', 'S', 'P', 'o', 's', 'S', 'y', 'n', 'c',  // the name
      0x00, 0x00, 0x80, 0x3F,  // posX 1
      0x00, 0x00, 0xC8, 0x43,  // posY 400
      0x00, 0x00, 0x20, 0xC0,  // posZ -2.5
      0x00, 0x00, 0x00, 0x00,  // eulerX 0
      0x00, 0x00, 0xB4, 0x42,  // eulerY 90
      0x00, 0x00, 0x34, 0x43,  // eulerZ 180
  };
  // clang-format on
  const proto::CSPosSync m{1, 400, -2.5f, 0, 90, 180};
  EXPECT_EQ(EncodeFrame(proto::Build(m)), frame);
  const auto back = ReadPayload<proto::CSPosSync>({frame.begin() + 4, frame.end()});
  EXPECT_EQ(back.posX, 1);
  EXPECT_EQ(back.posY, 400);
  EXPECT_EQ(back.posZ, -2.5f);
  EXPECT_EQ(back.eulerY, 90);
  EXPECT_EQ(back.eulerZ, 180);
}

TEST(BattleSyncWire, RelaysCarryTheUserIdFirst) {
  const std::vector<uint8_t> pos =
      WireBytes().Str("SCPosSycn").I32(-7).F32(10).F32(300).F32(-999.5f).F32(359).F32(0).F32(45);
  const proto::SCPosSycn p{-7, 10, 300, -999.5f, 359, 0, 45};
  EXPECT_EQ(proto::Build(p).Encode(), pos);
  const auto pr = ReadPayload<proto::SCPosSycn>(pos);
  EXPECT_EQ(pr.userId, -7);
  EXPECT_EQ(pr.posZ, -999.5f);
  EXPECT_EQ(pr.eulerX, 359);
  EXPECT_EQ(pr.eulerZ, 45);

  const std::vector<uint8_t> control = WireBytes().Str("SCControlSycn").I32(1001).I32(-1).I32(1);
  EXPECT_EQ(proto::Build(proto::SCControlSycn{1001, -1, 1}).Encode(), control);
  const auto cr = ReadPayload<proto::SCControlSycn>(control);
  EXPECT_EQ(cr.userId, 1001);
  EXPECT_EQ(cr.controlX, -1);
  EXPECT_EQ(cr.controlY, 1);
  // The client's own report has no id.
  EXPECT_EQ(proto::Build(proto::CSControlSycn{0, -1}).Encode(),
            WireBytes().Str("CSControlSycn").I32(0).I32(-1).Get());
}

TEST(BattleSyncWire, RebirthBothWays) {
  const std::vector<uint8_t> request = WireBytes().Str("CSRebirthSync").I32(-3);
  EXPECT_EQ(proto::Build(proto::CSRebirthSync{-3}).Encode(), request);
  EXPECT_EQ(ReadPayload<proto::CSRebirthSync>(request).userId, -3);

  const std::vector<uint8_t> rebirth =
      WireBytes().Str("SCRebirthSync").I32(1001).F32(-500).F32(400).F32(250.25f).F32(135);
  EXPECT_EQ(proto::Build(proto::SCRebirthSync{1001, -500, 400, 250.25f, 135}).Encode(), rebirth);
  const auto r = ReadPayload<proto::SCRebirthSync>(rebirth);
  EXPECT_EQ(r.userId, 1001);
  EXPECT_EQ(r.posX, -500);
  EXPECT_EQ(r.posY, 400);
  EXPECT_EQ(r.posZ, 250.25f);
  EXPECT_EQ(r.yaw, 135);
  // Cut short: the missing fields read as 0.
  const std::vector<uint8_t> cut = WireBytes().Str("SCRebirthSync").I32(1001).F32(-500);
  const auto c = ReadPayload<proto::SCRebirthSync>(cut);
  EXPECT_EQ(c.posX, -500);
  EXPECT_EQ(c.posY, 0);
  EXPECT_EQ(c.yaw, 0);
}

}  // namespace
}  // namespace aero::test
