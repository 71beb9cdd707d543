/*
 * Checks the single player profile shared by the whole process: empty at first, then filled from a
 * login reply. The reply is built and read back through the message codec before SetFromLogin
 * takes its profile, so field order on the wire is covered as well. The fixture resets the shared
 * object around each test.
 */
#include "net/player_data.h"

#include <gtest/gtest.h>

#include "net/catalogue/account_msgs.h"
#include "net/catalogue/msg_codec.h"

namespace aero {
namespace {

class PlayerDataTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps values left by earlier tests out of this one, and this test's
  // values out of later ones.
  void SetUp() override { PlayerData::Instance().ResetForTest(); }
  void TearDown() override { PlayerData::Instance().ResetForTest(); }
};

TEST_F(PlayerDataTest, OneProfileForTheRunEmptyBeforeAnyLogin) {
  PlayerData& profile = PlayerData::Instance();
  EXPECT_EQ(&profile, &PlayerData::Instance());
  EXPECT_EQ(profile.GetPlayerName(), "");
  EXPECT_EQ(profile.GetUnionName(), "");
  EXPECT_EQ(profile.GetRankName(), "");
  EXPECT_EQ(profile.GetUserId(), 0);
  EXPECT_EQ(profile.GetGold(), 0);
  EXPECT_EQ(profile.GetFlyMinutes(), 0);
  EXPECT_EQ(profile.GetSkinNum(), 0);
  EXPECT_EQ(profile.GetLineNum(), 0);
  EXPECT_EQ(profile.GetRoomMaster(), 0);
  EXPECT_EQ(profile.GetAloneInRoom(), 0);
}

// The two room flags aren't part of the login profile; they are set first to show that
// SetFromLogin leaves them at 1.
TEST_F(PlayerDataTest, ALoginReplyFillsTheProfileAndKeepsTheFightFlags) {
  PlayerData& profile = PlayerData::Instance();
  profile.SetRoomMaster(1);
  profile.SetAloneInRoom(1);
  // Gold beyond 32 bits, read from the wire as the server sends it.
  proto::SCLoginBack reply{
      0, "acc", "pwd", {"王牌", 42, "雄鹰", int64_t{1} << 40, 99, 1234, "上尉", 6, 3}};
  NetMsg wire = proto::Build(reply);
  profile.SetFromLogin(proto::Read<proto::SCLoginBack>(wire).profile);
  EXPECT_EQ(profile.GetPlayerName(), "王牌");
  EXPECT_EQ(profile.GetUserId(), 42);
  EXPECT_EQ(profile.GetUnionName(), "雄鹰");
  EXPECT_EQ(profile.GetGold(), int64_t{1} << 40);
  EXPECT_EQ(profile.GetFlyMinutes(), 1234) << "the int after gold is not kept";
  EXPECT_EQ(profile.GetRankName(), "上尉");
  EXPECT_EQ(profile.GetSkinNum(), 6);
  EXPECT_EQ(profile.GetLineNum(), 3);
  EXPECT_EQ(profile.GetRoomMaster(), 1);
  EXPECT_EQ(profile.GetAloneInRoom(), 1);
}

}  // namespace
}  // namespace aero
