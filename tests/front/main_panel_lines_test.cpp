// The lobby's line page against the scripted logic server: the rows from
// "SCGetLineInfoBack", the move to another line with the silent login on it,
// the way back to the old line when the new one cannot be reached, and an
// answer without a usable address.
#include <gtest/gtest.h>

#include "front/saved_account.h"
#include "lobby_world.h"
#include "net/catalogue/account_msgs.h"

namespace aero::test {
namespace {

constexpr const char* kPassword = "pw-line-7";

class LinesTest : public LobbyWorld {
 protected:
  static constexpr int kOwnLine = 2;

  void OpenLinePage() {
    ASSERT_TRUE(SavedAccount::Save("pilot7", kPassword));
    // The start screen may still check the version on the lobby's connection.
    logic.Ignore("CSVersionCheck");
    PlayerData::Instance().SetLineNum(kOwnLine);
    OpenLobby();
    Press("OtherInfo/ChangeLineBtn");
    ASSERT_TRUE(Next(logic, "CSGetLineInfo"));
  }
  proto::LineRow Row(int lineNo, int state, const TestServer& server) {
    return {lineNo, state, server.ClientHost(), server.Port()};
  }
  // The list with the player's own line on `logic` and line 3 on `other`.
  void ShowLines(const TestServer& other) {
    proto::SCGetLineInfoBack info;
    info.lines = {Row(kOwnLine, 1, logic), Row(3, 2, other)};
    Arrive(info);
  }
  std::vector<eng::SceneObject*> LineRows() { return ShownRows("LineInfo/Line/List/Mask/Content"); }
  eng::SceneObject* RowOf(int lineNo) {
    for (eng::SceneObject* row : LineRows()) {
      if (row->name() == "LineObj_" + std::to_string(lineNo)) return row;
    }
    return nullptr;
  }
  bool RowUsable(int lineNo) {
    eng::SceneObject* row = RowOf(lineNo);
    eng::SceneObject* node = row ? row->Find("ChangeBtn") : nullptr;
    auto* button = node ? node->Get<eng::UiButton>() : nullptr;
    return button && button->interactable();
  }
  void ChooseLine(int lineNo) {
    eng::SceneObject* row = RowOf(lineNo);
    ASSERT_NE(row, nullptr) << lineNo;
    Click(row->Find("ChangeBtn"));
  }
  // Sends from `server` and waits until the client has read past it.
  template <class T>
  void ArriveFrom(TestServer& server, const T& message) {
    ASSERT_TRUE(server.Send(message));
    int seen = 0;
    NetCenter::client().dispatcher.AddHandler(kMark, [&seen](NetMsg&) { ++seen; });
    NetMsg mark;
    mark.WriteString(kMark);
    ASSERT_TRUE(server.Send(mark));
    EXPECT_TRUE(RunUntil([&seen] { return seen > 0; }));
    NetCenter::client().dispatcher.RemoveHandler(kMark);
  }
};

TEST_F(LinesTest, TheListShowsEveryLineWithItsStateAndMarksTheOwnOne) {
  OpenLinePage();
  EXPECT_TRUE(Shown("LineInfo"));
  EXPECT_FALSE(Shown("MatchBtn1"));
  EXPECT_FALSE(Usable("PlayerInfo/SetBtn"));

  proto::SCGetLineInfoBack info;
  info.lines = {Row(1, 0, logic), Row(kOwnLine, 1, logic), Row(3, 2, logic), Row(4, 3, logic),
                Row(5, 5, logic)};
  Arrive(info);
  ASSERT_EQ(LineRows().size(), 5u);
  const struct {
    int lineNo;
    const char* name;
    const char* state;
    bool changeBtn;
  } kRows[] = {
      {1, "1线", "维护", true}, {kOwnLine, "2线(当前)", "流畅", false},
      {3, "3线", "拥挤", true}, {4, "4线", "爆满", true},
      {5, "5线", "", true},  // state 5 keeps the template's text, which claims nothing
  };
  for (const auto& expected : kRows) {
    eng::SceneObject* row = RowOf(expected.lineNo);
    ASSERT_NE(row, nullptr) << expected.lineNo;
    EXPECT_EQ(RowText(row, "LineName"), expected.name);
    EXPECT_EQ(RowText(row, "StateName"), expected.state) << expected.lineNo;
    EXPECT_EQ(row->Find("ChangeBtn")->ownActive(), expected.changeBtn) << expected.lineNo;
  }

  // A shorter answer removes the rest; a count beyond the rows stops at them.
  NetMsg shorter;
  shorter.WriteString("SCGetLineInfoBack");
  shorter.WriteInt(0);
  shorter.WriteInt(9);
  shorter.WriteInt(7);
  shorter.WriteInt(1);
  shorter.WriteString("127.0.0.1");
  shorter.WriteInt(4000);
  Arrive(shorter);
  ASSERT_EQ(LineRows().size(), 1u);
  EXPECT_EQ(RowText(RowOf(7), "LineName"), "7线");

  Arrive(proto::SCGetLineInfoBack{});
  EXPECT_TRUE(LineRows().empty()) << "a count of 0 leaves the list empty";

  Press("LineInfo/CloseBtn");
  EXPECT_FALSE(Shown("LineInfo"));
  EXPECT_TRUE(Shown("MatchBtn1"));
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));
}

TEST_F(LinesTest, AChangeReachesTheNewLineAndLogsInSilently) {
  TestServer line3;
  ASSERT_TRUE(line3.Listening());
  line3.Ignore("HeatBeat");
  OpenLinePage();
  ShowLines(line3);

  ChooseLine(3);
  EXPECT_FALSE(Usable("LineInfo/CloseBtn"));
  EXPECT_FALSE(RowUsable(3));
  ASSERT_TRUE(Next(logic, "CSChangeLine"));
  EXPECT_EQ(lobby()->connPort, line3.Port());

  // The answer ends the old connection: no marker can follow it.
  ASSERT_TRUE(logic.Send(proto::SCChangeLineBack{}));
  ASSERT_TRUE(RunUntil([&line3] { return line3.QueuedCount() > 0; }));
  EXPECT_EQ(line3.ConnectionCount(), 1);
  std::optional<proto::CSSimulationLogin> login = line3.Expect<proto::CSSimulationLogin>();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->account, "pilot7");
  EXPECT_EQ(login->password, kPassword);
  EXPECT_TRUE(logic.WaitForClosed()) << "the old line's connection is closed";
  // Reached is not done: the page waits for the new line's answer.
  EXPECT_FALSE(TipShown(MainPanel::kLineOkTip));
  EXPECT_TRUE(Shown("LineInfo"));
  EXPECT_FALSE(Usable("LineInfo/CloseBtn"));

  // The line number changes only with the login's answer.
  EXPECT_EQ(LobbyText("OtherInfo/LineText"), "线路 :   2线");
  proto::SCSimulationLoginBack back;
  back.profile = {"飞行员甲", kOwnId, "联盟", 12345, 0, 90, "少尉", 1, 3};
  ArriveFrom(line3, back);
  EXPECT_TRUE(TipShown(MainPanel::kLineOkTip));
  EXPECT_FALSE(Shown("LineInfo"));
  EXPECT_TRUE(Shown("MatchBtn1"));
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));
  EXPECT_TRUE(Usable("LineInfo/CloseBtn"));
  EXPECT_EQ(LobbyText("OtherInfo/LineText"), "线路 :   3线");
  EXPECT_EQ(LobbyText("OtherInfo/GoldText"), "黄金 :   12,345");
  EXPECT_FALSE(Logged(kPassword)) << "the password is never logged";
}

TEST_F(LinesTest, AnUnreachableLineLeadsBackToTheOldOneAndLogsInThere) {
  TestServer dead;
  ASSERT_TRUE(dead.Listening());
  dead.StopListening();
  OpenLinePage();
  ShowLines(dead);

  ChooseLine(3);
  ASSERT_TRUE(Next(logic, "CSChangeLine"));
  ASSERT_TRUE(logic.Send(proto::SCChangeLineBack{}));
  ASSERT_TRUE(RunUntil([this] { return TipShown(MainPanel::kLineFailTip); }));
  // Back on the line marked current: a new connection and the silent login.
  EXPECT_FALSE(Usable("LineInfo/CloseBtn")) << "locked until the way back is known";
  ASSERT_TRUE(RunUntil([this] { return Usable("LineInfo/CloseBtn"); }));
  EXPECT_EQ(logic.ConnectionCount(), 2);
  std::optional<proto::CSSimulationLogin> login = logic.Expect<proto::CSSimulationLogin>();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->password, kPassword);
  EXPECT_TRUE(NetCenter::client().IsConnected());
  EXPECT_TRUE(Shown("LineInfo")) << "the page stays open";
  EXPECT_TRUE(RowUsable(3));
  EXPECT_FALSE(TipShown(MainPanel::kLineOkTip));
  EXPECT_FALSE(Logged(kPassword));
}

// A line that takes the connection and never answers the login is a failed
// change, not a done one: back to the old line, logged in there again.
TEST_F(LinesTest, ALineThatNeverAnswersTheLoginLeadsBackToTheOldOne) {
  NetCenter::client().replyTimeout = 1.0;
  TestServer silent;
  ASSERT_TRUE(silent.Listening());
  silent.Ignore("HeatBeat");
  silent.Ignore("CSSimulationLogin");
  OpenLinePage();
  ShowLines(silent);

  ChooseLine(3);
  ASSERT_TRUE(Next(logic, "CSChangeLine"));
  ASSERT_TRUE(logic.Send(proto::SCChangeLineBack{}));
  ASSERT_TRUE(RunUntil([this] { return TipShown(MainPanel::kLineFailTip); }, 10.0));
  EXPECT_EQ(silent.CountOf("CSSimulationLogin"), 1);
  EXPECT_TRUE(silent.WaitForClosed()) << "the silent line's connection is dropped";
  ASSERT_TRUE(RunUntil([this] { return Usable("LineInfo/CloseBtn"); }));
  EXPECT_EQ(logic.ConnectionCount(), 2);
  EXPECT_TRUE(logic.Expect<proto::CSSimulationLogin>());
  EXPECT_TRUE(Shown("LineInfo")) << "the page stays open";
  EXPECT_TRUE(RowUsable(3));
  EXPECT_FALSE(TipShown(MainPanel::kLineOkTip));
  EXPECT_EQ(PlayerData::Instance().GetLineNum(), kOwnLine);
  NetCenter::client().replyTimeout = 15.0;
}

TEST_F(LinesTest, ARowOrAnAnswerWithoutAUsableAddressKeepsTheConnection) {
  OpenLinePage();
  proto::SCGetLineInfoBack info;
  info.lines = {
      Row(kOwnLine, 1, logic), {3, 1, "", 4000}, {4, 1, "127.0.0.1", 0}, Row(5, 1, logic)};
  Arrive(info);
  ChooseLine(3);
  ChooseLine(4);
  EXPECT_TRUE(Logged(MainPanel::kLineAddressFault));
  EXPECT_TRUE(Usable("LineInfo/CloseBtn")) << "nothing was asked, nothing is locked";
  EXPECT_TRUE(RowUsable(5));

  // An answer that finds no chosen address gives the page back.
  ChooseLine(5);
  ASSERT_TRUE(Next(logic, "CSChangeLine"));
  EXPECT_EQ(logic.CountOf("CSChangeLine"), 1) << "the rows without an address sent nothing";
  EXPECT_FALSE(Usable("LineInfo/CloseBtn"));
  lobby()->connIp.clear();
  Arrive(proto::SCChangeLineBack{});
  EXPECT_TRUE(TipShown(MainPanel::kLineFailTip));
  EXPECT_TRUE(Usable("LineInfo/CloseBtn"));
  EXPECT_TRUE(RowUsable(5));
  EXPECT_TRUE(Shown("LineInfo"));
  EXPECT_TRUE(NetCenter::client().IsConnected());
  EXPECT_EQ(logic.ConnectionCount(), 1);
}

}  // namespace
}  // namespace aero::test
