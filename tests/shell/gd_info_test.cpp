/*
 * Checks the scrolling notice strip by running it frame by frame on the shell test world and
 * comparing exact text positions. The fixture empties the shared notice queue and showing flag
 * around each test, and swaps the opener of the next notice for a counter. A test copies a strip
 * from its template, starts a move, then steps frames until the strip destroys itself. That ending
 * clears the flag, drops the front notice and calls the opener once.
 */
#include "shell/gd_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/assets/templates.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "shell/global_data.h"
#include "shell_world.h"

namespace aero::test {
namespace {

class GDInfoTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    GlobalData::noticeList.clear();
    GlobalData::isNoticeShowing = false;
    GDInfo::Register();
    GDInfo::SetNextNoticeOpener([this] { ++opened; });
    Build();
    host().RunFrames(1);
  }
  void TearDown() override {
    // The opener set in SetUp captures this fixture and is held statically, so it must be cleared
    // before the fixture goes.
    GDInfo::SetNextNoticeOpener(nullptr);
    GlobalData::noticeList.clear();
    GlobalData::isNoticeShowing = false;
    ShellWorld::TearDown();
  }

  // A strip from the game's template under the canvas layer "Tip", its text
  // starting at local x `startX`.
  GDInfo* NewStrip(float startX) {
    eng::SceneObject* strip = eng::Templates::Copy("GDInfo", scene().Find("Canvas/Tip"));
    EXPECT_NE(strip, nullptr);
    if (!strip) return nullptr;
    GDInfo* info = strip->Get<GDInfo>();
    EXPECT_NE(info, nullptr);
    if (info) info->text()->transform().SetLocalPosition({startX, 0, 0});
    return info;
  }

  int opened = 0;
};

TEST_F(GDInfoTest, TheTextScrollsItsWidthPlusTwiceItsStartThenTheStripEnds) {
  GlobalData::noticeList = {"第一条公告", "第二条公告"};
  GDInfo* info = NewStrip(300);
  ASSERT_NE(info, nullptr);
  // The strip destroys itself at the end, so these references, which turn false then, are tested
  // instead of the raw info pointer.
  const eng::Ref<eng::SceneObject> strip = &info->object();
  const eng::Ref<eng::UiText> text = info->text();

  info->StartMove(GlobalData::noticeList.front());
  EXPECT_TRUE(GlobalData::isNoticeShowing);
  EXPECT_EQ(text->text(), "第一条公告");
  const float width = text->preferredWidth();
  ASSERT_GT(width, 0);
  EXPECT_EQ(eng::RectOf(text->object())->width(), width) << "the rect fits the notice";
  // The text travels from x = 300 to -300 - width, which is width + 600 units.
  EXPECT_EQ(info->moveDistance, width + 600);

  // After its one-frame wait, 2 units a frame; the last move lands on the target.
  const int moves = static_cast<int>(std::ceil(info->moveDistance / 2));
  host().RunFrames(1);
  EXPECT_EQ(text->transform().localPosition().x, 298);
  host().RunFrames(moves - 1);
  EXPECT_EQ(text->transform().localPosition(), (eng::Vector3{-300 - width, 0, 0}));
  EXPECT_TRUE(strip);
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(GlobalData::isNoticeShowing);
  // Arrival alone changes nothing shared: the notice stays queued and the flag set until the frame
  // that ends the strip.
  EXPECT_EQ(GlobalData::noticeList.size(), 2u);

  // The next frame sees it arrived: the strip goes, the first notice with it.
  host().RunFrames(1);
  EXPECT_FALSE(strip);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(GlobalData::isNoticeShowing);
  EXPECT_EQ(GlobalData::noticeList, (std::deque<std::string>{"第二条公告"}));
}

TEST_F(GDInfoTest, ANoticeOfWidth400FromX300Takes500Moves) {
  GDInfo* info = NewStrip(300);
  ASSERT_NE(info, nullptr);
  // Twenty wide characters at 20 pixels measure 400.
  const std::string notice = "一二三四五六七八九十一二三四五六七八九十";
  info->text()->SetFontSize(20);
  GlobalData::noticeList = {notice};
  info->StartMove(notice);
  ASSERT_EQ(info->text()->preferredWidth(), 400);
  // 400 + 2 * 300 = 1000 units, or 500 moves of 2.
  EXPECT_EQ(info->moveDistance, 1000);
  const eng::Ref<eng::SceneObject> strip = &info->object();
  const eng::Ref<eng::UiText> text = info->text();
  host().RunFrames(499);  // a move in each frame after the start
  // 300 - 499 * 2 = -698, one move short of the target at -700.
  EXPECT_EQ(text->transform().localPosition(), (eng::Vector3{-698, 0, 0}));
  host().RunFrames(1);
  EXPECT_EQ(text->transform().localPosition(), (eng::Vector3{-700, 0, 0}));
  EXPECT_TRUE(strip);
  EXPECT_EQ(opened, 0);
  host().RunFrames(1);
  EXPECT_FALSE(strip);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(GlobalData::noticeList.empty());
  EXPECT_FALSE(GlobalData::isNoticeShowing);
}

TEST_F(GDInfoTest, ATextOffTheLineDriftsOntoIt) {
  GDInfo* info = NewStrip(100);
  ASSERT_NE(info, nullptr);
  const eng::Ref<eng::UiText> text = info->text();
  text->transform().SetLocalPosition({100, 30, 0});
  info->Speed = 50;
  // The queue is empty here, so this also covers a strip ending with no notice to drop.
  info->StartMove("公告");
  // Worked out before the run, while info is alive; y is 0 because the move also takes the text
  // from 30 down to the line.
  const eng::Vector3 target{100 - info->moveDistance, 0, 0};
  ASSERT_TRUE(host().RunUntil([&] { return text->transform().localPosition() == target; }, 10.0));
  EXPECT_EQ(opened, 0);
  host().RunFrames(1);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(text);
}

TEST_F(GDInfoTest, AStripWithoutItsTextShowsNothingAndLeavesTheQueueFree) {
  GDInfo* info = NewStrip(300);
  ASSERT_NE(info, nullptr);
  info->textPath = "Missing";
  info->StartMove("公告");
  // A flag left set here would claim a notice is showing though no strip will ever end to clear
  // it.
  EXPECT_FALSE(GlobalData::isNoticeShowing);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "Missing"));
  host().RunFrames(3);
  EXPECT_EQ(opened, 0);
}

}  // namespace
}  // namespace aero::test
