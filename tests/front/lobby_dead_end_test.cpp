// The lobby never stays locked: every request that holds buttons until its
// answer gives them back, with the connect-failure tip, when the server stays
// silent past the reply time-out or closes the connection instead.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "lobby_world.h"
#include "net/catalogue/account_msgs.h"

namespace aero::test {
namespace {

enum class Server { Silent, Closes };

struct Request {
  const char* what;
  const char* playerName;
  // Presses what leads to the request.
  std::function<void(class LobbyDeadEndTest&)> ask;
  const char* sent;
  // Buttons usable again afterwards; pages shut again.
  std::vector<const char*> usable;
  std::vector<const char*> shut;
};

class LobbyDeadEndTest : public LobbyWorld,
                         public ::testing::WithParamInterface<std::tuple<int, Server>> {
 public:
  using LobbyWorld::Press;
  using LobbyWorld::SetLobbyField;
  template <class T>
  void Arrive(const T& message) {
    LobbyWorld::Arrive(message);
  }
  int LogicPort() const { return logic.Port(); }

 protected:
  static std::vector<Request> Requests();
};

std::vector<Request> LobbyDeadEndTest::Requests() {
  const std::vector<const char*> sideButtons = {"PlayerInfo/SetBtn", "PlayerInfo/RankInfoBtn",
                                                "OtherInfo/ColorInfoBtn", "OtherInfo/ScienceBtn",
                                                "OtherInfo/ChangeLineBtn"};
  auto with = [](std::vector<const char*> a, const std::vector<const char*>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto room = [](LobbyDeadEndTest& t, const char* open) {
    t.Press("MatchBtn2");
    t.Press(open);
  };
  return {
      {"quick match",
       "飞行员甲",
       [](LobbyDeadEndTest& t) { t.Press("MatchBtn1"); },
       "CSStartMatch",
       with({"MatchBtn1", "MatchBtn2", "MatchBtn3"}, sideButtons),
       {}},
      {"second match",
       "飞行员甲",
       [](LobbyDeadEndTest& t) { t.Press("MatchBtn3"); },
       "CSStartMatch",
       with({"MatchBtn1", "MatchBtn3"}, sideButtons),
       {}},
      {"create room",
       "飞行员甲",
       [room](LobbyDeadEndTest& t) {
         room(t, "RoomGroup/CreateBtn");
         t.Press("RoomGroup/CreatePage/CreateBtn");
       },
       "CSCreateRoom",
       {"RoomGroup/CreateBtn", "RoomGroup/JoinBtn", "RoomGroup/RapidJoinBtn"},
       {}},
      {"join room",
       "飞行员甲",
       [room](LobbyDeadEndTest& t) {
         room(t, "RoomGroup/JoinBtn");
         t.SetLobbyField("RoomGroup/JoinPage/RoomIdInputField", "1024");
         t.Press("RoomGroup/JoinPage/JoinBtn");
       },
       "CSJoinRoom",
       {"RoomGroup/CreateBtn", "RoomGroup/JoinBtn", "RoomGroup/RapidJoinBtn"},
       {}},
      {"quick join",
       "飞行员甲",
       [room](LobbyDeadEndTest& t) { room(t, "RoomGroup/RapidJoinBtn"); },
       "CSRapidJoinRoom",
       {"RoomGroup/CreateBtn", "RoomGroup/JoinBtn", "RoomGroup/RapidJoinBtn"},
       {}},
      {"paint save",
       "飞行员甲",
       [](LobbyDeadEndTest& t) {
         t.Press("OtherInfo/ColorInfoBtn");
         t.Press("SkinInfo/SaveBtn");
       },
       "CSSaveSkinNum",
       {"SkinInfo/SaveBtn"},
       {}},
      {"research list",
       "飞行员甲",
       [](LobbyDeadEndTest& t) { t.Press("OtherInfo/ScienceBtn"); },
       "CSGetScience",
       with(sideButtons, {"MatchBtn1"}),
       {"ScienceInfo"}},
      {"ranks and awards",
       "飞行员甲",
       [](LobbyDeadEndTest& t) { t.Press("PlayerInfo/RankInfoBtn"); },
       "CSGetRankInfo",
       with(sideButtons, {"MatchBtn1"}),
       {"RankInfo"}},
      {"mail",
       "飞行员甲",
       [](LobbyDeadEndTest& t) { t.Press("PlayerInfo/MailBtn"); },
       "CSGetMailInfo",
       with(sideButtons, {"MatchBtn1"}),
       {"MailInfo"}},
      {"real name",
       "游客7",
       [](LobbyDeadEndTest& t) {
         t.Press("PlayerInfo/AccInfoBtn");
         t.Press("AccInfoPage/RegisterBtn");
       },
       "CSIntegrityAccInfo",
       {"AccInfoPage/RegisterBtn"},
       {}},
      {"line change",
       "飞行员甲",
       [](LobbyDeadEndTest& t) {
         PlayerData::Instance().SetLineNum(1);
         t.Press("OtherInfo/ChangeLineBtn");
         proto::SCGetLineInfoBack info;
         info.lines = {{1, 1, "127.0.0.1", t.LogicPort()}, {2, 1, "127.0.0.1", t.LogicPort()}};
         t.Arrive(info);
         t.Press("LineInfo/Line/List/Mask/Content/LineObj_2/ChangeBtn");
       },
       "CSChangeLine",
       {"LineInfo/CloseBtn"},
       {}},
  };
}

TEST_P(LobbyDeadEndTest, TheLockedButtonsComeBackWithTheTip) {
  const auto [index, server] = GetParam();
  const Request request = Requests()[static_cast<size_t>(index)];
  SCOPED_TRACE(request.what);
  for (const char* name : {"CSGetSkinInfo", "CSGetLineInfo"}) logic.Ignore(name);
  // A closing server closes once the request has come and the lock has been
  // seen: closed at once, the close could end the wait before the look.
  logic.Ignore(request.sent);
  // The host is paced, so on a busy machine a press can take a good part of a
  // second: the time-out must outlast the press for the lock to be seen.
  NetCenter::client().replyTimeout = 2.0;
  OpenLobby(request.playerName);
  request.ask(*this);
  ASSERT_FALSE(Usable(request.usable.front())) << "the request locks";
  ASSERT_TRUE(RunUntil([&] { return logic.CountOf(request.sent) == 1; }));
  if (server == Server::Closes) logic.CloseClient(TestServer::kLatest);

  // Within the time-out and some slack for a busy machine.
  ASSERT_TRUE(RunUntil([this] { return TipShown(MainPanel::kConnectFailedTip); }, 10.0));
  for (const char* path : request.usable) EXPECT_TRUE(Usable(path)) << path;
  for (const char* path : request.shut) EXPECT_FALSE(Shown(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(EveryRequest, LobbyDeadEndTest,
                         ::testing::Combine(::testing::Range(0, 11),
                                            ::testing::Values(Server::Silent, Server::Closes)));

class LobbyReplyTest : public LobbyWorld {};

// An answer that comes in time ends the wait: nothing is given back later.
TEST_F(LobbyReplyTest, AnAnsweredRequestIsNotUndoneLater) {
  NetCenter::client().replyTimeout = 1.0;
  OpenLobby();
  Press("MatchBtn1");
  ASSERT_TRUE(Next(logic, "CSStartMatch"));
  Arrive(proto::SCStartMatchBack{0});
  ASSERT_TRUE(lobby()->Matching);
  host().RunFrames(128);  // two seconds, twice the time-out
  EXPECT_FALSE(TipShown(MainPanel::kConnectFailedTip));
  EXPECT_FALSE(Usable("MatchBtn1")) << "matching holds the buttons until it ends";
  EXPECT_TRUE(Shown("CancelBtn"));
}

// A cancel that is never answered ends the ring instead of keeping it.
TEST_F(LobbyReplyTest, AnUnansweredCancelEndsTheRing) {
  NetCenter::client().replyTimeout = 1.0;
  logic.Ignore("CSCancelMatch");
  OpenLobby();
  Press("MatchBtn1");
  ASSERT_TRUE(Next(logic, "CSStartMatch"));
  Arrive(proto::SCStartMatchBack{0});
  Press("CancelBtn");
  ASSERT_TRUE(RunUntil([this] { return !Shown("WaitImg"); }, 10.0));
  EXPECT_TRUE(TipShown(MainPanel::kConnectFailedTip));
  EXPECT_TRUE(Usable("MatchBtn1"));
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));
  EXPECT_FALSE(Shown("CancelBtn"));
}

}  // namespace
}  // namespace aero::test
