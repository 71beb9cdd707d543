// The HUD's score boards: the two-team board of fight mode 2 (slots per
// side, sums, the final win, lose or draw image) and everyone's list of the
// other modes; the score button's request and the server's answer through
// the scripted test server.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "net/catalogue/battle_msgs.h"
#include "tests/battle/fight_end_fixture.h"

namespace aero::test {
namespace {

// The two slot prefixes end in a slash because slot names such as Item1 are appended to them; the
// list path names the node itself.
constexpr const char* kMine = "FightInfo/FiveFightEnd/MyContent/Content/";
constexpr const char* kTheirs = "FightInfo/FiveFightEnd/EnmyContent/Content/";
constexpr const char* kList = "FightInfo/AllPlayerFight/List/Mask/Content";

using Row = proto::ScoreRow;

// Most tests hand rows straight to the HUD and read the texts back from its nodes; only the score
// button test goes through the connection.
class BoardTest : public FightEndWorld {
 protected:
  // The own aircraft is on team 1.
  void OpenBoardFight(int mode) {
    OpenFight({{201, 2, Ahead(0, 0, 100)}}, /*radar=*/false);
    // The server's answer carries rows but no mode, so the mode has to be on the HUD before an
    // answer is handled.
    hud()->fightMode = mode;
  }
  // Deaths are id % 7 and kills id % 5, so the two columns can differ: the own id 1001 gives 0
  // deaths and 1 kill, and swapped columns would show.
  static Row R(int team, const std::string& name, int score, int id) {
    return {team, name, "军衔" + name, score, id % 7, id % 5, id};
  }
  // The active rows of everyone's list, in sibling order.
  std::vector<eng::SceneObject*> ListRows() {
    std::vector<eng::SceneObject*> rows;
    // A missing list node gives an empty result, as the loop condition tests the pointer before
    // each use.
    eng::SceneObject* content = Node(kList);
    for (std::size_t i = 0; content && i < content->childCount(); ++i) {
      if (content->child(i)->ownActive()) rows.push_back(content->child(i));
    }
    return rows;
  }
  // A null row, a missing node or a node without text all read as "(none)", so a broken path fails
  // a comparison instead of crashing the test.
  static std::string TextOf(eng::SceneObject* row, const char* path) {
    eng::SceneObject* node = row ? row->Find(path) : nullptr;
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(none)";
  }
};

// The ranking is the row's 1-based place in the whole message, not its place within the side and
// not an order by score: m2 with 4 points comes after e3 with 3 and is ranked 5, yet it fills the
// second slot of its side.
TEST_F(BoardTest, TeamBoardFillsEachSideInOrderWithMessageRanks) {
  OpenBoardFight(2);
  const std::vector<Row> rows = {R(2, "e1", 10, 301), R(1, "m1", 7, kOwnId), R(2, "e2", 5, 302),
                                 R(2, "e3", 3, 303), R(1, "m2", 4, 304)};
  hud()->ShowFightScoreInfos(2, rows, false);
  EXPECT_TRUE(Shown("FightInfo"));
  EXPECT_TRUE(Shown("FightInfo/FiveFightEnd"));
  EXPECT_FALSE(Shown("FightInfo/AllPlayerFight"));
  EXPECT_FALSE(Shown("FightInfo/BackBtn")) << "no way out while the fight runs";
  EXPECT_FALSE(Shown("FightInfo/FiveFightEnd/HeadImg")) << "in-fight board";
  const struct {
    const char* slot;
    const char* ranking;
    const char* name;
  } expected[] = {
      {"MyContent/Content/Item1", "2", "m1"},   {"MyContent/Content/Item2", "5", "m2"},
      {"EnmyContent/Content/Item1", "1", "e1"}, {"EnmyContent/Content/Item2", "3", "e2"},
      {"EnmyContent/Content/Item3", "4", "e3"},
  };
  for (const auto& e : expected) {
    const std::string slot = std::string("FightInfo/FiveFightEnd/") + e.slot + "/";
    EXPECT_EQ(Text(slot + "RankingText"), e.ranking) << e.slot;
    EXPECT_EQ(Text(slot + "NameText"), e.name) << e.slot;
    EXPECT_EQ(Text(slot + "RankText"), std::string("军衔") + e.name);
  }
  EXPECT_EQ(Text(std::string(kMine) + "Item1/ScoreText"), "7");
  EXPECT_EQ(Text(std::string(kMine) + "Item1/DeathText"), std::to_string(kOwnId % 7));
  EXPECT_EQ(Text(std::string(kMine) + "Item1/KillText"), std::to_string(kOwnId % 5));
  // The sums are per team: 7 + 4 for the own side, 10 + 5 + 3 for the other.
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/MyContent/MyScorText"), "我方积分:11");
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/EnmyContent/EnmyScorText"), "敌方积分:18");

  // A shorter board later: slots beyond its rows keep what they showed.
  hud()->ShowFightScoreInfos(2, {R(1, "m9", 1, kOwnId)}, false);
  EXPECT_EQ(Text(std::string(kMine) + "Item1/NameText"), "m9");
  EXPECT_EQ(Text(std::string(kMine) + "Item2/NameText"), "m2");
  EXPECT_EQ(Text(std::string(kTheirs) + "Item3/NameText"), "e3");
  // Unlike the slots, the sums are worked out anew from each message, so a side without rows drops
  // to 0 while its old names stay.
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/EnmyContent/EnmyScorText"), "敌方积分:0");
}

TEST_F(BoardTest, MoreRowsThanSlotsStillCountInTheSums) {
  OpenBoardFight(2);
  std::vector<Row> rows;
  // Scores 1 to 7 add up to 28; the first five alone would give 15, so the sum must include rows
  // that have no slot.
  for (int i = 1; i <= 7; ++i) rows.push_back(R(1, "m" + std::to_string(i), i, 400 + i));
  hud()->ShowFightScoreInfos(2, rows, false);
  EXPECT_EQ(Text(std::string(kMine) + "Item5/NameText"), "m5");
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/MyContent/MyScorText"), "我方积分:28");
}

TEST_F(BoardTest, FinalTeamBoardShowsWinLoseOrDraw) {
  OpenBoardFight(2);
  const struct {
    int mine, theirs;
    const char* sprite;
  } cases[] = {
      {30, 30, "UIImg/UIAction/modify/3"},
      {40, 30, "UIImg/UIAction/modify/1"},
      {20, 30, "UIImg/UIAction/modify/2"},
  };
  // Both sides are shown on the same HUD in turn, so each result also has to replace the image of
  // the one before.
  for (const auto& c : cases) {
    hud()->ShowFightScoreInfos(2, {R(1, "m", c.mine, kOwnId), R(2, "e", c.theirs, 201)}, true);
    EXPECT_TRUE(Shown("FightInfo/FiveFightEnd/HeadImg"));
    EXPECT_EQ(Image("FightInfo/FiveFightEnd/HeadImg")->sprite(), c.sprite)
        << c.mine << ":" << c.theirs;
  }
  // Scores at the limits hold there instead of wrapping: two largest scores
  // still beat one.
  const int most = std::numeric_limits<int>::max();
  // A 32-bit sum that wrapped would come to -2 here and lose to 5; held at the limit it wins, and
  // the text shows the limit itself.
  hud()->ShowFightScoreInfos(2, {R(1, "m", most, kOwnId), R(1, "n", most, 202), R(2, "e", 5, 201)},
                             true);
  EXPECT_EQ(Image("FightInfo/FiveFightEnd/HeadImg")->sprite(), "UIImg/UIAction/modify/1");
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/MyContent/MyScorText"),
            "我方积分:" + std::to_string(most));
  hud()->ShowFightScoreInfos(2, {}, true);
  EXPECT_EQ(Image("FightInfo/FiveFightEnd/HeadImg")->sprite(), "UIImg/UIAction/modify/3")
      << "empty: a draw";
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/MyContent/MyScorText"), "我方积分:0");
}

TEST_F(BoardTest, EveryoneBoardMarksTheOwnRowAndRank) {
  OpenBoardFight(1);
  const std::vector<Row> rows = {R(1, "a", 50, 201), R(2, "b", 40, 202), R(1, "me", 30, kOwnId),
                                 R(3, "c", 20, 203)};
  // The second pass repeats the rows as a final board: the layout stays the same, and the list
  // must hold four rows again rather than eight.
  for (const bool final : {false, true}) {
    hud()->ShowFightScoreInfos(1, rows, final);
    EXPECT_TRUE(Shown("FightInfo/AllPlayerFight"));
    EXPECT_FALSE(Shown("FightInfo/FiveFightEnd"));
    const std::vector<eng::SceneObject*> shown = ListRows();
    // This has to stop the test on a mismatch, because the loop below uses the same index into the
    // message rows.
    ASSERT_EQ(shown.size(), 4u) << "the earlier rows were replaced";
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(TextOf(shown[i], "RankingText"), std::to_string(i + 1));
      EXPECT_EQ(TextOf(shown[i], "NameText"), rows[i].name);
      EXPECT_EQ(TextOf(shown[i], "TeamText"), std::to_string(rows[i].teamNum));
      EXPECT_EQ(TextOf(shown[i], "ScoreText"), std::to_string(rows[i].score));
      // The own row is told by player id, not by team: "a" is on team 1 like the own player and
      // still gets the other kind of row.
      EXPECT_EQ(shown[i]->name(), i == 2 ? "MyObj(Clone)" : "EnmyObj(Clone)");
    }
    EXPECT_EQ(Text("FightInfo/AllPlayerFight/RankingText"), "我的排名: 第3名");
    EXPECT_EQ(Text("FightInfo/AllPlayerFight/MyScoreText"), "我的积分: 30");
  }
  // With no own row to find, the rank falls back to 1 and the score to 0 instead of keeping the 3
  // and 30 shown before.
  hud()->ShowFightScoreInfos(1, {}, false);
  EXPECT_TRUE(ListRows().empty());
  EXPECT_EQ(Text("FightInfo/AllPlayerFight/RankingText"), "我的排名: 第1名");
  EXPECT_EQ(Text("FightInfo/AllPlayerFight/MyScoreText"), "我的积分: 0");
}

// The score button asks the server; the answer shows the board and gives the
// button back; a tap on the board hides it.
TEST_F(BoardTest, ScoreButtonAsksAndTheAnswerShowsTheBoard) {
  OpenBoardFight(1);
  Connect();
  Click(Node("ScoreBtn"));
  EXPECT_FALSE(hud()->scoreBtn->interactable());
  ASSERT_TRUE(server.ExpectMessage("CSGetFightInfo"));
  // No answer has been sent yet, so running frames alone must not release the button.
  host().RunFrames(4);
  EXPECT_FALSE(hud()->scoreBtn->interactable()) << "locked until the answer";

  proto::SCGetFightInfoBack answer;
  answer.rows = {R(1, "me", 9, kOwnId), R(2, "x", 3, 201)};
  ASSERT_TRUE(server.Send(answer));
  // The answer travels over a real connection, so the wait goes by the condition and not by a
  // fixed number of frames.
  EXPECT_TRUE(RunUntilWall([this] { return Shown("FightInfo"); }));
  EXPECT_TRUE(hud()->scoreBtn->interactable());
  EXPECT_EQ(ListRows().size(), 2u);
  EXPECT_EQ(Text("FightInfo/AllPlayerFight/RankingText"), "我的排名: 第1名");
  Click(Node("FightInfo"));
  EXPECT_FALSE(Shown("FightInfo"));
}

// A row count larger than the message holds stops where the message ends.
TEST_F(BoardTest, AnOverlongRowCountStopsAtTheMessagesEnd) {
  OpenBoardFight(1);
  // The message is written by hand so that its count, 50, can disagree with the two rows that
  // follow. The fields must keep the order the handler reads them in, with the message name first.
  NetMsg msg;
  msg.WriteString("SCGetFightInfoBack");
  msg.WriteInt(50);
  for (const Row& row : {R(1, "me", 9, kOwnId), R(2, "x", 3, 201)}) {
    msg.WriteInt(row.teamNum);
    msg.WriteString(row.name);
    msg.WriteString(row.rankName);
    msg.WriteInt(row.score);
    msg.WriteInt(row.deathNum);
    msg.WriteInt(row.killNum);
    msg.WriteInt(row.playerId);
  }
  hud()->SCGetFightInfoBack(msg);
  // The size must hold before the second row is indexed below.
  ASSERT_EQ(ListRows().size(), 2u);
  EXPECT_EQ(TextOf(ListRows()[1], "NameText"), "x");
}

TEST_F(BoardTest, BackButtonOpensTheLobbyUnlessOpenAndClosesTheHud) {
  for (const bool lobbyOpen : {false, true}) {
    // The fight is opened again in each pass because the back button closes the HUD.
    OpenBoardFight(1);
    StubLobbyPanel::opened = 0;
    // This opening is itself counted, so the expected total is 1 in both passes: once from the
    // back button when the lobby was closed, and once from here when it was open, with the back
    // button adding none.
    if (lobbyOpen) panels().OpenPanel("MainPanel");
    hud()->OnBackBtn();
    EXPECT_EQ(hud(), nullptr);
    EXPECT_EQ(StubLobbyPanel::opened, 1) << lobbyOpen;
  }
}

}  // namespace
}  // namespace aero::test
