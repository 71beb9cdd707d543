// The lobby's science page against the scripted logic server: opening and
// closing it, the research rows rebuilt from each list, their buttons, and
// the once-a-second ticker that tells the server when a research is done.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_image.h"
#include "lobby_world.h"

namespace aero::test {
namespace {

constexpr const char* kContent = "ScienceInfo/Property/List/Mask/Content";

class ScienceTest : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    logic.Ignore("CSGetScience");
    // A version check from the start screen may still come in while the
    // lobby opens; it is not what these checks wait for.
    logic.Ignore("CSVersionCheck");
  }
  static proto::ScienceRow Researching(int id, int64_t seconds) {
    return {id, "射速", 2, 1.5f, 1, seconds};
  }
  static proto::ScienceRow Idle(int id, int state = 0) { return {id, "航速", 3, 0.0f, state, 0}; }
  static proto::SCGetScienceBack List(std::vector<proto::ScienceRow> rows) {
    return proto::SCGetScienceBack{std::move(rows)};
  }
  std::vector<eng::SceneObject*> Rows() { return ShownRows(kContent); }
  std::string TimeOf(size_t index) {
    std::vector<eng::SceneObject*> rows = Rows();
    return index < rows.size() ? RowText(rows[index], "ReMainTimeText") : "(no row)";
  }
  // Frames of engine time; 64 frames are one second.
  void RunSeconds(double seconds) { host().RunFrames(static_cast<int>(seconds * 64)); }
  // The research ids sent as done so far, in order.
  std::vector<int> DoneIds() {
    std::vector<int> ids;
    while (logic.QueuedCount() > 0) {
      std::unique_ptr<NetMsg> msg = logic.NextMessage(std::chrono::milliseconds(100));
      if (!msg) break;
      if (msg->ReadString() == "CSScienceIsOk") ids.push_back(msg->ReadInt());
    }
    return ids;
  }
  // Lets the client's sends reach the server.
  void Settle() {
    host().RunFrames(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
};

TEST_F(ScienceTest, OpeningAndClosingThePage) {
  eng::App::SetIsAndroidForTest(true);
  OpenLobby();
  BannerCalls();
  Press("OtherInfo/ScienceBtn");
  EXPECT_EQ(BannerCalls(), std::vector<std::string>{"ShowBannerAD"});
  EXPECT_TRUE(Shown("ScienceInfo"));
  // The request is on its way to the server's reading thread.
  EXPECT_TRUE(RunUntil([this] { return logic.CountOf("CSGetScience") == 1; }));
  for (const char* path : {"MatchBtn1", "MatchBtn2", "MatchBtn3"})
    EXPECT_FALSE(Shown(path)) << path;
  EXPECT_FALSE(Usable("OtherInfo/ColorInfoBtn"));
  lobby()->OnScienceBtn();
  host().RunFrames(2);
  EXPECT_EQ(logic.CountOf("CSGetScience"), 1) << "an open page asks for nothing more";

  Arrive(List({Idle(7)}));
  Press("ScienceInfo/CloseBtn");
  EXPECT_EQ(BannerCalls(), std::vector<std::string>{"HideBannerAD"});
  EXPECT_FALSE(Shown("ScienceInfo"));
  for (const char* path : {"MatchBtn1", "MatchBtn2", "MatchBtn3"}) EXPECT_TRUE(Shown(path)) << path;
  EXPECT_TRUE(Usable("OtherInfo/ColorInfoBtn"));
  EXPECT_EQ(Rows().size(), 1u) << "closing keeps the rows";
}

TEST_F(ScienceTest, RowsShowTheirItemAndTheLookOfTheirState) {
  OpenLobby();
  Press("OtherInfo/ScienceBtn");
  Arrive(List({Researching(11, 3725), Idle(12), Idle(13, 2)}));
  std::vector<eng::SceneObject*> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(RowText(rows[0], "PropertyText"), "射速 : 1.50");
  EXPECT_EQ(RowText(rows[0], "ScienceText"), "科技等级 : Lv.2");
  EXPECT_EQ(RowText(rows[1], "PropertyText"), "航速 : 0.00");
  EXPECT_EQ(RowText(rows[1], "ScienceText"), "科技等级 : Lv.3");
  EXPECT_EQ(RowText(rows[0], "ReMainTimeText"), "研究剩余时间 : " + GameMrg::RetTime_Val(3725));

  struct Look {
    size_t row;
    const char* caption;
    const char* sprite;
    eng::Color color;
    const char* time;
  };
  const Look looks[] = {
      {0, "加速", "UIImg/yellow", {1, 1, 83 / 255.0f, 1}, nullptr},
      {1, "研究", "UIImg/green", {43 / 255.0f, 1, 106 / 255.0f, 1}, "研究剩余时间 : -- : -- : --"},
      {2, "研究", "UIImg/green", {43 / 255.0f, 1, 106 / 255.0f, 1}, "研究剩余时间 : -- : -- : --"},
  };
  for (const Look& look : looks) {
    eng::SceneObject* button = rows[look.row]->Find("StudyBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(RowText(button, "Text"), look.caption) << look.row;
    EXPECT_EQ(button->Get<eng::UiImage>()->sprite(), look.sprite) << look.row;
    EXPECT_EQ(button->Find("Text")->Get<eng::UiText>()->color(), look.color) << look.row;
    if (look.time) {
      EXPECT_EQ(RowText(rows[look.row], "ReMainTimeText"), look.time) << look.row;
    }
  }

  // Each button sends its row's id with its own request.
  Click(rows[0]->Find("StudyBtn"));
  std::optional<proto::CSScienceAddSpeed> speed = Next<proto::CSScienceAddSpeed>(logic);
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->scienceId, 11);
  Click(rows[2]->Find("StudyBtn"));
  std::optional<proto::CSStudyScience> study = Next<proto::CSStudyScience>(logic);
  ASSERT_TRUE(study);
  EXPECT_EQ(study->scienceId, 13);

  // Fewer rows replace the list; none empties it.
  Arrive(List({Idle(20)}));
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(RowText(Rows()[0], "ScienceText"), "科技等级 : Lv.3");
  Arrive(List({}));
  EXPECT_TRUE(Rows().empty());
  // A count larger than the message holds stops when it is used up.
  NetMsg cut;
  cut.WriteString("SCGetScienceBack");
  cut.WriteInt(40);
  cut.WriteInt(5);
  cut.WriteString("机动");
  cut.WriteInt(1);
  cut.WriteFloat(2.25f);
  cut.WriteInt(0);
  ASSERT_TRUE(logic.Send(cut));
  SendMarkAndWait();
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(RowText(Rows()[0], "PropertyText"), "机动 : 2.25");
}

TEST_F(ScienceTest, TheTickerCountsDownThenTellsTheServerOnce) {
  OpenLobby();
  Press("OtherInfo/ScienceBtn");
  Arrive(List({Researching(31, 3), Researching(32, 0)}));
  // Sampled half-way between the ticks.
  RunSeconds(0.25);
  EXPECT_EQ(TimeOf(0), "研究剩余时间 : 00:03");
  EXPECT_EQ(TimeOf(1), "研究剩余时间 : 00:00");
  RunSeconds(1);
  EXPECT_EQ(TimeOf(0), "研究剩余时间 : 00:02");
  Settle();
  EXPECT_EQ(DoneIds(), std::vector<int>{32}) << "0 seconds left: done one second later";
  // The page may be closed: the ticker goes on.
  Press("ScienceInfo/CloseBtn");
  RunSeconds(1);
  EXPECT_EQ(TimeOf(0), "研究剩余时间 : 00:01");
  RunSeconds(1);
  EXPECT_EQ(TimeOf(0), "研究剩余时间 : 00:00");
  Settle();
  EXPECT_TRUE(DoneIds().empty());
  RunSeconds(1);
  Settle();
  EXPECT_EQ(DoneIds(), std::vector<int>{31});
  RunSeconds(3);
  Settle();
  EXPECT_TRUE(DoneIds().empty()) << "each research is told once";
  EXPECT_EQ(logic.CountOf("CSScienceIsOk"), 2);
}

TEST_F(ScienceTest, AReplacedRowEndsItsTickerUnlessItsTimeRunsOut) {
  OpenLobby();
  Press("OtherInfo/ScienceBtn");
  // 41 would count on for a long time; 42 runs out on its next tick.
  Arrive(List({Researching(41, 100), Researching(42, 0)}));
  RunSeconds(0.25);
  Arrive(List({Idle(41), Idle(42)}));
  RunSeconds(1);
  Settle();
  EXPECT_EQ(DoneIds(), std::vector<int>{42}) << "its row is gone, its time still ran out";
  RunSeconds(3);
  Settle();
  EXPECT_TRUE(DoneIds().empty());
  EXPECT_EQ(TimeOf(0), "研究剩余时间 : -- : -- : --") << "the old ticker wrote nothing";
}

// Times from a hostile server: the most negative time is out at the first
// tick (it must not wrap to the largest and count for ever), the largest
// counts down without wrapping, and a row whose value is not a number is
// left out.
TEST_F(ScienceTest, TimesAtTheLimitsAndANonFiniteValue) {
  OpenLobby();
  Press("OtherInfo/ScienceBtn");
  proto::ScienceRow broken = Researching(63, 5);
  broken.propertyValue = std::numeric_limits<float>::quiet_NaN();
  Arrive(List({Researching(61, std::numeric_limits<int64_t>::min()),
               Researching(62, std::numeric_limits<int64_t>::max()), broken}));
  ASSERT_EQ(Rows().size(), 2u) << "the row that is not a number is left out";
  RunSeconds(0.25);
  EXPECT_EQ(TimeOf(0), "研究剩余时间 : 00:00");
  RunSeconds(2);
  Settle();
  EXPECT_EQ(DoneIds(), std::vector<int>{61});
  EXPECT_NE(TimeOf(1), "研究剩余时间 : 00:00");
  EXPECT_EQ(logic.CountOf("CSScienceIsOk"), 1);
}

// Routines end with the lobby: nothing is sent once it has closed.
TEST_F(ScienceTest, TickersStopWhenTheLobbyCloses) {
  OpenLobby();
  Press("OtherInfo/ScienceBtn");
  Arrive(List({Researching(51, 1)}));
  lobby()->Close();
  RunSeconds(4);
  Settle();
  EXPECT_EQ(logic.CountOf("CSScienceIsOk"), 0);
}

TEST(SciencePropertyText, TwoDecimals) {
  const std::pair<float, const char*> cases[] = {{1.5f, "速度 : 1.50"},
                                                 {0.0f, "速度 : 0.00"},
                                                 {-1.25f, "速度 : -1.25"},
                                                 {120.0f, "速度 : 120.00"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(MainPanel::PropertyText("速度", value), text);
}

}  // namespace
}  // namespace aero::test
