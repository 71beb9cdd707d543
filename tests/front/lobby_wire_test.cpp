// The bytes of the messages the lobby reads, written out by hand from the
// message tables (little-endian ints, IEEE floats, strings as a byte count
// and UTF-8), and read the way the lobby reads them; the catalogue writes
// the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_msg.h"

namespace aero::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// A string: its byte count as four bytes, then its characters.
Bytes Text(std::string_view s, uint8_t count) {
  Bytes b = {count, 0, 0, 0};
  for (char c : s) b.push_back(static_cast<uint8_t>(c));
  return b;
}

std::unique_ptr<NetMsg> Message(const Bytes& payload) {
  return NetMsg::FromPayload(payload);
}

TEST(LobbyWireTest, FightUserIdList) {
  const Bytes payload = Join({Text("SCFightUserIdList", 17),
                              {0x02, 0, 0, 0},             // two ids
                              {0xE9, 0x03, 0, 0},          // 1001
                              {0xFB, 0xFF, 0xFF, 0xFF}});  // -5
  std::unique_ptr<NetMsg> msg = Message(payload);
  ASSERT_NE(msg, nullptr);
  const auto list = proto::Read<proto::SCFightUserIdList>(*msg);
  EXPECT_EQ(list.userIds, (std::vector<int32_t>{1001, -5}));
  EXPECT_EQ(proto::Build(list).Encode(), payload);
}

TEST(LobbyWireTest, RoomInfoWithOneMember) {
  const Bytes payload = Join({Text("SCRoomInfo", 10),
                              {0x00, 0x04, 0, 0},  // roomId 1024
                              {0xE9, 0x03, 0, 0},  // ownerUserId 1001
                              Text("pw", 2),
                              {0x01, 0, 0, 0},     // one member
                              {0xE9, 0x03, 0, 0},  // userId 1001
                              {0x02, 0, 0, 0},     // teamNum 2
                              Text("A", 1),        // playerName
                              Text("", 0),         // rankName
                              {0x5A, 0, 0, 0},     // flyMinutes 90
                              {0x01, 0, 0, 0}});   // ready
  std::unique_ptr<NetMsg> msg = Message(payload);
  ASSERT_NE(msg, nullptr);
  const auto room = proto::Read<proto::SCRoomInfo>(*msg);
  EXPECT_EQ(room.roomId, 1024);
  EXPECT_EQ(room.ownerUserId, 1001);
  EXPECT_EQ(room.roomPassword, "pw");
  ASSERT_EQ(room.members.size(), 1u);
  const proto::RoomMemberRow& m = room.members[0];
  EXPECT_EQ(m.userId, 1001);
  EXPECT_EQ(m.teamNum, 2);
  EXPECT_EQ(m.playerName, "A");
  EXPECT_EQ(m.rankName, "");
  EXPECT_EQ(m.flyMinutes, 90);
  EXPECT_EQ(m.ready, 1);
  EXPECT_EQ(proto::Build(room).Encode(), payload);
}

// The header, then the 24 fields of one fighter record, read the way the
// fight start reads them: header first, then one record.
TEST(LobbyWireTest, FightStartHeaderAndTheTwentyFourFieldRecord) {
  const Bytes payload = Join({Text("SCFightStart", 12),
                              {0x02, 0, 0, 0},           // fightMode 2
                              {0x2C, 0x01, 0, 0},        // fightTime 300
                              {0, 0, 0x80, 0x3E},        // posSyncInterval 0.25
                              {0, 0, 0x00, 0x41},        // rebirthInterval 8
                              {0x01, 0, 0, 0},           // one record
                              {0xFB, 0xFF, 0xFF, 0xFF},  // userId -5
                              Text("", 0),               // playerName
                              {0x02, 0, 0, 0},           // teamNum 2
                              {0x03, 0, 0, 0},           // aiLv 3
                              {0, 0, 0x80, 0x3F},        // posX 1
                              {0, 0, 0xC8, 0x43},        // posY 400
                              {0, 0, 0xA0, 0xC1},        // posZ -20
                              {0, 0, 0xB4, 0x42},        // yaw 90
                              {0x03, 0, 0, 0},           // skinNum 3
                              {0x64, 0, 0, 0},           // maxHp 100
                              {0, 0, 0xA0, 0x41},        // moveSpeed 20
                              {0, 0, 0x20, 0x41},        // turnSpeed 10
                              {0, 0, 0x40, 0x41},        // pitchSpeed 12
                              {0xF4, 0x01, 0, 0},        // radarLength 500
                              {0x14, 0, 0, 0},           // lockMinDistance 20
                              {0x2C, 0x01, 0, 0},        // lockMaxDistance 300
                              {0x04, 0, 0, 0},           // rocket1Count 4
                              {0x02, 0, 0, 0},           // rocket2Count 2
                              {0x03, 0, 0, 0},           // hotCheatCount 3
                              {0, 0, 0x00, 0x40},        // rocket1Interval 2
                              {0, 0, 0x80, 0x40},        // rocket2Interval 4
                              {0, 0, 0x00, 0x41},        // hotCheatInterval 8
                              {0, 0, 0x16, 0x43},        // addSpeedEnergy 150
                              {0, 0, 0xA0, 0x40}});      // addSpeedEnergyRecover 5
  std::unique_ptr<NetMsg> msg = Message(payload);
  ASSERT_NE(msg, nullptr);
  proto::SCFightStart header;
  ASSERT_EQ(proto::SCFightStart::ReadHeader(*msg, header), 1);
  EXPECT_EQ(header.fightMode, 2);
  EXPECT_EQ(header.fightTime, 300);
  EXPECT_EQ(header.posSyncInterval, 0.25f);
  EXPECT_EQ(header.rebirthInterval, 8.0f);
  proto::FighterRecord r;
  proto::FieldReader reader(*msg);
  proto::FighterRecord::Fields(r, reader);
  EXPECT_EQ(msg->Remaining(), 0u);
  EXPECT_EQ(r.userId, -5);
  EXPECT_EQ(r.playerName, "");
  EXPECT_EQ(r.teamNum, 2);
  EXPECT_EQ(r.aiLv, 3);
  EXPECT_EQ(r.posX, 1.0f);
  EXPECT_EQ(r.posY, 400.0f);
  EXPECT_EQ(r.posZ, -20.0f);
  EXPECT_EQ(r.yaw, 90.0f);
  EXPECT_EQ(r.skinNum, 3);
  EXPECT_EQ(r.maxHp, 100);
  EXPECT_EQ(r.moveSpeed, 20.0f);
  EXPECT_EQ(r.turnSpeed, 10.0f);
  EXPECT_EQ(r.pitchSpeed, 12.0f);
  EXPECT_EQ(r.radarLength, 500);
  EXPECT_EQ(r.lockMinDistance, 20);
  EXPECT_EQ(r.lockMaxDistance, 300);
  EXPECT_EQ(r.rocket1Count, 4);
  EXPECT_EQ(r.rocket2Count, 2);
  EXPECT_EQ(r.hotCheatCount, 3);
  EXPECT_EQ(r.rocket1Interval, 2.0f);
  EXPECT_EQ(r.rocket2Interval, 4.0f);
  EXPECT_EQ(r.hotCheatInterval, 8.0f);
  EXPECT_EQ(r.addSpeedEnergy, 150.0f);
  EXPECT_EQ(r.addSpeedEnergyRecover, 5.0f);

  proto::SCFightStart whole = header;
  whole.fighters = {r};
  EXPECT_EQ(proto::Build(whole).Encode(), payload);
}

// A count beyond what the payload holds reads no more records than fit.
TEST(LobbyWireTest, FightStartCountIsBoundedByThePayload) {
  const Bytes payload = Join({Text("SCFightStart", 12),
                              {0x02, 0, 0, 0},
                              {0x2C, 0x01, 0, 0},
                              {0, 0, 0x80, 0x3E},
                              {0, 0, 0x00, 0x41},
                              {0xFF, 0xFF, 0xFF, 0x7F}});  // 2^31 - 1 records, none there
  std::unique_ptr<NetMsg> msg = Message(payload);
  ASSERT_NE(msg, nullptr);
  proto::SCFightStart header;
  EXPECT_EQ(proto::SCFightStart::ReadHeader(*msg, header), 0);
}

}  // namespace
}  // namespace aero::test
