// The lobby as pixels (1280 x 720): the demo aircraft stands whole in the
// lobby's view and on the paint page, where a preview repaints it; a room of
// twelve keeps its rows inside the list, clear of the buttons below it; the
// real-name page leaves the side buttons uncovered. Each picture is also
// written to AEROLARK_PICTURES (when set) for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_rect.h"
#include "lobby_world.h"

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;

struct Box {
  int left = kW, top = kH, right = -1, bottom = -1;
  long pixels = 0;
  bool empty() const { return pixels == 0; }
};

class LobbyPictureTest : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
    logic.Ignore("CSGetSkinInfo");
  }
  void Open(const std::string& playerName = "飞行员甲") {
    OpenLobby(playerName);
    // The display flyer crossing the view would change the pictures as it goes.
    if (eng::SceneObject* flyer = made.root->MainPanelDemo->Find("DemoFlyer(Clone)")) {
      flyer->SetOwnActive(false);
    }
    eng::Renderer::Install(host().loop());
    host().RunFrames(2);
  }
  // The frame as drawn now, kept under `name` when pictures are asked for.
  eng::Image Picture(const std::string& name) {
    host().RunFrames(1);
    if (const char* folder = std::getenv("AEROLARK_PICTURES")) {
      EXPECT_TRUE(eng::SaveScreenshotPng(std::string(folder) + "/" + name + ".png"));
    }
    return eng::ScreenCapture::ReadScreen();
  }
  // Where two pictures differ.
  static Box Difference(const eng::Image& a, const eng::Image& b) {
    Box box;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        int off = 0;
        for (int c = 0; c < 3; ++c) off += std::abs(int(a.At(x, y, c)) - int(b.At(x, y, c)));
        if (off < 24) continue;
        ++box.pixels;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  // The silhouette of `demo`'s aircraft: the frame with it against the
  // frame without it.
  Box Silhouette(eng::SceneObject* demo, const std::string& name) {
    eng::SceneObject* aircraft = demo ? demo->Find("FlyDemo") : nullptr;
    EXPECT_NE(aircraft, nullptr);
    if (!aircraft) return {};
    const eng::Image with = Picture(name);
    aircraft->SetOwnActive(false);
    const eng::Image without = Picture(name + "_without_aircraft");
    aircraft->SetOwnActive(true);
    return Difference(with, without);
  }
  static void ExpectWholeInView(const Box& box) {
    ASSERT_FALSE(box.empty()) << "the aircraft cannot be seen";
    EXPECT_GT(box.left, 0);
    EXPECT_GT(box.top, 0);
    EXPECT_LT(box.right, kW - 1);
    EXPECT_LT(box.bottom, kH - 1);
    // Big enough to be seen, nowhere near filling the screen.
    EXPECT_GT(box.pixels, long(kW) * kH / 100);
    EXPECT_LT(box.pixels, long(kW) * kH / 4);
  }
};

TEST_F(LobbyPictureTest, TheDemoAircraftStandsWholeInTheLobbysView) {
  Open();
  ExpectWholeInView(Silhouette(made.root->MainPanelDemo.get(), "lobby"));
}

TEST_F(LobbyPictureTest, ThePaintPageShowsTheAircraftAndAPreviewRepaintsIt) {
  Open();
  Press("OtherInfo/ColorInfoBtn");
  const Box box = Silhouette(made.root->ScienceDemo.get(), "paint_page");
  ExpectWholeInView(box);
  const eng::Image white = Picture("paint_page");
  Press("SkinInfo/ScanSkinBtn4");
  const eng::Image red = Picture("paint_page_preview_red");
  const Box changed = Difference(white, red);
  EXPECT_GT(changed.pixels, box.pixels / 2) << "the preview repaints the aircraft";
  EXPECT_GE(changed.left, box.left);
  EXPECT_LE(changed.right, box.right);
}

eng::RectF ScreenRectOf(eng::SceneObject* node) {
  const eng::UiRect* rect = node ? eng::RectOf(*node) : nullptr;
  EXPECT_NE(rect, nullptr);
  return rect ? rect->screenRect() : eng::RectF{};
}

bool Overlap(const eng::RectF& a, const eng::RectF& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

proto::SCRoomInfo Room(int members) {
  proto::SCRoomInfo room;
  room.roomId = 1024;
  room.ownerUserId = 1001;
  for (int i = 0; i < members; ++i) {
    room.members.push_back({1001 + i, i % 2 + 1, "飞行员" + std::to_string(i + 1), "少尉", 90 + i,
                            i % 3 == 0 ? 1 : 0});
  }
  return room;
}

// Rows past the list's height stay inside it (clipped), never under the
// buttons below, and scrolling brings the last one into view.
TEST_F(LobbyPictureTest, ARoomOfTwelveKeepsItsRowsInsideTheList) {
  Open();
  Arrive(Room(7));
  const eng::Image seven = Picture("room_7");
  Arrive(Room(12));
  ASSERT_EQ(MemberRows().size(), 12u);
  const eng::Image twelve = Picture("room_12");
  const eng::RectF mask = ScreenRectOf(LobbyNode("RoomInfo/List/Mask"));
  const Box changed = Difference(seven, twelve);
  // Picture rows count from the top, screen rects from the bottom.
  EXPECT_GE(changed.left, int(mask.xMin()) - 1);
  EXPECT_LE(changed.right, int(mask.xMax()) + 1);
  EXPECT_GE(changed.top, kH - int(mask.yMax()) - 1);
  EXPECT_LE(changed.bottom, kH - int(mask.yMin()) + 1) << "rows run out of the list";
  for (const char* button : {"RoomInfo/StartBtn", "RoomInfo/ReadyBtn", "RoomInfo/OffBtn"}) {
    EXPECT_FALSE(Overlap(mask, ScreenRectOf(LobbyNode(button)))) << button;
  }

  eng::SceneObject* last = MemberRows().back();
  EXPECT_LT(ScreenRectOf(last).yMin(), mask.yMin()) << "the twelfth row starts out of view";
  const auto lastInView = [&] {
    const eng::RectF row = ScreenRectOf(last);
    return row.yMin() >= mask.yMin() - 0.5f && row.yMax() <= mask.yMax() + 0.5f;
  };
  for (int i = 0; i < 20 && !lastInView(); ++i) {
    ASSERT_TRUE(driver().Wheel("MainPanel/RoomInfo/List", -1));
    host().RunFrames(1);
  }
  EXPECT_TRUE(lastInView()) << "scrolling reaches the last member";
  Picture("room_12_scrolled");
}

// The real-name page: each empty field says what belongs in it, and the page
// covers none of the buttons around it.
TEST_F(LobbyPictureTest, TheRealNamePageNamesItsFieldsAndLeavesTheButtonsFree) {
  Open("游客7");
  Press("PlayerInfo/AccInfoBtn");
  ASSERT_TRUE(Shown("AccInfoPage"));
  Picture("real_name");
  const eng::RectF page = ScreenRectOf(LobbyNode("AccInfoPage"));
  for (const char* button :
       {"PlayerInfo/AccInfoBtn", "PlayerInfo/MailBtn", "PlayerInfo/SetBtn",
        "PlayerInfo/RankInfoBtn", "PlayerInfo/UnionInfoBtn", "OtherInfo/ColorInfoBtn",
        "OtherInfo/ScienceBtn", "OtherInfo/ChangeLineBtn", "MatchBtn1", "MatchBtn2", "MatchBtn3"}) {
    EXPECT_FALSE(Overlap(page, ScreenRectOf(LobbyNode(button)))) << button;
  }
  const struct {
    const char* field;
    const char* hint;
  } kFields[] = {{"NameInputField", "角色名"},
                 {"MobileInputField", "手机号"},
                 {"VeriCodeInputField", "验证码"},
                 {"IDNameInputField", "身份证姓名"},
                 {"IDInputField", "身份证号码"}};
  for (const auto& f : kFields) {
    const std::string field = std::string("AccInfoPage/") + f.field;
    EXPECT_TRUE(Shown(field + "/Hint")) << f.field;
    EXPECT_EQ(LobbyText(field + "/Hint"), f.hint);
    ASSERT_TRUE(driver().Type("MainPanel/" + field, "7"));
    EXPECT_FALSE(Shown(field + "/Hint")) << "typed: " << f.field;
  }
  Picture("real_name_typed");
}

}  // namespace
}  // namespace aero::test
