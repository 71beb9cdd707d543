// The lobby's rooms and teams against the scripted logic server: the
// create/join group, the requests and their lock, and the room page as the
// owner and as a member sees it.
#include <gtest/gtest.h>

#include "lobby_world.h"

namespace aero::test {
namespace {

// Feeds the lobby whole room messages and reads back the rows built from them. Whether the player
// is the owner follows from the owner id in the message alone.
class RoomTest : public LobbyWorld {
 protected:
  // Pass kOwnId as the owner for the owner's view or 2002 for a member's. An empty password makes
  // the room open, any other text locked.
  static proto::SCRoomInfo Room(int ownerId, std::string password) {
    proto::SCRoomInfo room;
    room.roomId = 1024;
    room.ownerUserId = ownerId;
    room.roomPassword = std::move(password);
    // A member is user id, team, name, rank, minutes flown and ready flag. The player's own entry
    // is at index 1, which a test below relies on to change it.
    room.members = {{2002, 1, "队长", "上尉", 1500, 1}, {kOwnId, 2, "飞行员甲", "少尉", 90, 1}};
    return room;
  }
  // Looks the row up by its shown name, and gives nullptr when no row has it. Call it again after
  // each room message, because the rows are rebuilt.
  eng::SceneObject* RowOf(const std::string& name) {
    for (eng::SceneObject* row : MemberRows()) {
      if (row->Find("NameText")->Get<eng::UiText>()->text() == name) return row;
    }
    return nullptr;
  }
};

TEST_F(RoomTest, RequestsLockTheGroupUntilTheServerAnswers) {
  OpenLobby();
  Press("MatchBtn2");
  EXPECT_TRUE(Shown("RoomGroup"));
  EXPECT_FALSE(Usable("MatchBtn1"));
  Press("RoomGroup/CreateBtn");
  EXPECT_TRUE(Shown("RoomGroup/CreatePage"));
  // The space inside the password must survive: the request has to carry the text exactly as
  // typed.
  SetLobbyField("RoomGroup/CreatePage/RoomPassInputField", "abc 1");
  Press("RoomGroup/CreatePage/CreateBtn");
  std::optional<proto::CSCreateRoom> create = Next<proto::CSCreateRoom>(logic);
  ASSERT_TRUE(create);
  EXPECT_EQ(create->roomPassword, "abc 1");
  // The page closes on sending, while the three group buttons stay locked until the answer
  // arrives.
  EXPECT_FALSE(Shown("RoomGroup/CreatePage"));
  for (const char* path : {"RoomGroup/CreateBtn", "RoomGroup/JoinBtn", "RoomGroup/RapidJoinBtn"}) {
    EXPECT_FALSE(Usable(path)) << path;
  }
  // The answer that there is no room is enough to release the lock.
  Arrive(proto::SCNoRoomInfo{});
  EXPECT_TRUE(Usable("RoomGroup/RapidJoinBtn"));

  // A room number that is not a number sends nothing.
  Press("RoomGroup/JoinBtn");
  // Beyond plain text this covers zero, digits with a trailing letter, a doubled sign and a value
  // above the 32-bit limit of 2147483647. The join button must stay usable, since a lock without a
  // request would have no answer to end it.
  for (const char* bad : {"abc", "", "0", "12x", "+-3", "99999999999"}) {
    SetLobbyField("RoomGroup/JoinPage/RoomIdInputField", bad);
    Press("RoomGroup/JoinPage/JoinBtn");
    EXPECT_TRUE(TipShown(MainPanel::kNoRoomIdTip)) << bad;
    EXPECT_TRUE(Usable("RoomGroup/JoinBtn")) << bad;
  }
  // Spaces around the number are tolerated, so this reads as 1024.
  SetLobbyField("RoomGroup/JoinPage/RoomIdInputField", " 1024 ");
  SetLobbyField("RoomGroup/JoinPage/RoomPassInputField", "pw");
  Press("RoomGroup/JoinPage/JoinBtn");
  std::optional<proto::CSJoinRoom> join = Next<proto::CSJoinRoom>(logic);
  ASSERT_TRUE(join);
  EXPECT_EQ(join->roomId, 1024);
  EXPECT_EQ(join->roomPassword, "pw");
  EXPECT_EQ(logic.CountOf("CSJoinRoom"), 1) << "the bad numbers sent nothing";
  EXPECT_FALSE(Usable("RoomGroup/JoinBtn"));

  // Closing the group gives the match buttons back.
  Press("MatchBtn2");
  EXPECT_FALSE(Shown("RoomGroup"));
  EXPECT_TRUE(Usable("MatchBtn1"));
  EXPECT_TRUE(Usable("MatchBtn3"));
}

TEST_F(RoomTest, TheOwnerSeesStartPutOutAndUnlock) {
  OpenLobby();
  Arrive(Room(kOwnId, "secret"));
  // The lock state in this line comes from the password: "secret" gives 上锁状态, an empty one 开放状态.
  EXPECT_EQ(LobbyText("RoomInfo/Info/Text"), "多人对战模式    房间ID : 1024            (上锁状态)");
  EXPECT_TRUE(Shown("RoomInfo"));
  EXPECT_FALSE(Shown("MatchBtn1"));
  EXPECT_FALSE(Usable("PlayerInfo/SetBtn"));
  EXPECT_TRUE(Shown("RoomInfo/Info/CloseBtn"));
  EXPECT_TRUE(Shown("RoomInfo/StartBtn"));
  ASSERT_EQ(MemberRows().size(), 2u);
  eng::SceneObject* other = RowOf("队长");
  eng::SceneObject* own = RowOf("飞行员甲");
  ASSERT_TRUE(other && own);
  EXPECT_TRUE(other->Find("CloseBtn")->ownActive());
  EXPECT_FALSE(own->Find("CloseBtn")->ownActive()) << "no put-out button on the owner's own row";
  // Long times turn into hours with one decimal, 1500 / 60 = 25.0h, while 90 stays in minutes.
  EXPECT_EQ(other->Find("FlyTimeText")->Get<eng::UiText>()->text(), "25.0h");
  EXPECT_EQ(own->Find("FlyTimeText")->Get<eng::UiText>()->text(), "90min");
  EXPECT_EQ(own->Find("ReadyText")->Get<eng::UiText>()->text(), "就绪");
  EXPECT_EQ(own->Find("TeamBtn/TeamText")->Get<eng::UiText>()->text(), "2");
  // The enabled image marks the one team button that belongs to the player.
  EXPECT_TRUE(own->Find("TeamBtn")->Get<eng::UiImage>()->enabled());
  EXPECT_FALSE(other->Find("TeamBtn")->Get<eng::UiImage>()->enabled());
  // The caption names what a press will do, not the present state: a ready player is offered to
  // cancel.
  EXPECT_EQ(LobbyText("RoomInfo/ReadyBtn/Text"), "取消就绪");

  // Every room message replaces the page and the unlock button's listener.
  Arrive(Room(kOwnId, "secret"));
  ASSERT_EQ(MemberRows().size(), 2u) << "the old rows are gone";
  Press("RoomInfo/Info/CloseBtn");
  // The rows are looked up afresh because other and own were taken from the first message's rows.
  Click(RowOf("队长")->Find("CloseBtn"));
  Click(RowOf("飞行员甲")->Find("TeamBtn"));
  Click(RowOf("队长")->Find("TeamBtn"));
  Press("RoomInfo/ReadyBtn");
  Press("RoomInfo/StartBtn");
  // The requests are read in the order of the presses above; the click on the other player's team
  // button adds none.
  EXPECT_TRUE(Next(logic, "CSCancelPassWord"));
  std::optional<proto::CSRemoveRoom> out = Next<proto::CSRemoveRoom>(logic);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->userId, 2002);
  EXPECT_TRUE(Next(logic, "CSChangeTeam"));
  std::optional<proto::CSReady> ready = Next<proto::CSReady>(logic);
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->ready, 0) << "a ready player's press makes him not ready";
  EXPECT_TRUE(Next(logic, "CSStartFight"));
  // Two room messages have arrived by now, so a listener added beside the old one would have sent
  // this twice.
  EXPECT_EQ(logic.CountOf("CSCancelPassWord"), 1);
  EXPECT_EQ(logic.CountOf("CSChangeTeam"), 1) << "only the own team button reacts";
}

TEST_F(RoomTest, AMemberSeesNeitherStartNorPutOutAndCanLeave) {
  OpenLobby();
  proto::SCRoomInfo room = Room(2002, "");
  // Index 1 is the player's own entry; clearing its flag turns both the row's text and the
  // button's caption around.
  room.members[1].ready = 0;
  Arrive(room);
  EXPECT_EQ(LobbyText("RoomInfo/Info/Text"), "多人对战模式    房间ID : 1024            (开放状态)");
  EXPECT_FALSE(Shown("RoomInfo/Info/CloseBtn"));
  EXPECT_FALSE(Shown("RoomInfo/StartBtn"));
  for (eng::SceneObject* row : MemberRows()) EXPECT_FALSE(row->Find("CloseBtn")->ownActive());
  EXPECT_EQ(RowOf("飞行员甲")->Find("ReadyText")->Get<eng::UiText>()->text(), "未就绪");
  EXPECT_EQ(LobbyText("RoomInfo/ReadyBtn/Text"), "准备就绪");
  Press("RoomInfo/ReadyBtn");
  std::optional<proto::CSReady> ready = Next<proto::CSReady>(logic);
  ASSERT_TRUE(ready);
  // The press sends the opposite of the current state, here 0 to 1, where the owner's test went
  // from 1 to 0.
  EXPECT_EQ(ready->ready, 1);

  Press("RoomInfo/OffBtn");
  EXPECT_TRUE(Next(logic, "CSLeaveRoom"));
  // The room page goes away on the server's answer, which must also empty the rows and give back
  // every control checked below, with the create/join group left closed.
  Arrive(proto::SCLeaveRoomBack{});
  host().RunFrames(1);
  EXPECT_FALSE(Shown("RoomInfo"));
  EXPECT_TRUE(MemberRows().empty());
  EXPECT_TRUE(Shown("MatchBtn1") && Usable("MatchBtn1") && Usable("MatchBtn2"));
  EXPECT_TRUE(Usable("RoomGroup/CreateBtn"));
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));
  EXPECT_FALSE(Shown("RoomGroup"));
}

}  // namespace
}  // namespace aero::test
