// The lobby's paint page against the scripted logic server: opening and
// closing it, the unlock captions from the paint list, preview and save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/render/mesh_renderer.h"
#include "lobby_world.h"

namespace aero::test {
namespace {

class PaintsTest : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    logic.Ignore("CSGetSkinInfo");
    // A version check from the start screen may still come in while the
    // lobby opens; it is not what these checks wait for.
    logic.Ignore("CSVersionCheck");
  }
  std::string Caption(int i) { return LobbyText("SkinInfo/SkinBtn" + std::to_string(i) + "/Text"); }
  static eng::Color PaintColor(int i) {
    return eng::Material::Load("color/Mat_" + std::to_string(i))->color;
  }
  static eng::Color ColorOf(eng::SceneObject* demo) {
    eng::SceneObject* model = demo ? demo->Find(MainPanel::kDemoModelPath) : nullptr;
    auto* renderer = model ? model->Get<eng::MeshRenderer>() : nullptr;
    return renderer ? renderer->material().color : eng::Color{-1, -1, -1, -1};
  }
  eng::SceneObject* PageDemo() { return made.root->ScienceDemo.get(); }
  eng::SceneObject* LobbyDemo() { return made.root->MainPanelDemo.get(); }
};

TEST_F(PaintsTest, OpeningAndClosingSwapTheDemosAndTheButtons) {
  eng::App::SetIsAndroidForTest(true);
  OpenLobby();
  BannerCalls();
  Press("OtherInfo/ColorInfoBtn");
  EXPECT_EQ(BannerCalls(), std::vector<std::string>{"ShowBannerAD"});
  EXPECT_TRUE(Shown("SkinInfo"));
  // The request is on its way to the server's reading thread.
  EXPECT_TRUE(RunUntil([this] { return logic.CountOf("CSGetSkinInfo") == 1; }));
  EXPECT_TRUE(PageDemo()->ownActive());
  EXPECT_FALSE(LobbyDemo()->ownActive());
  for (const char* path : {"MatchBtn1", "MatchBtn2", "MatchBtn3"})
    EXPECT_FALSE(Shown(path)) << path;
  EXPECT_FALSE(Usable("OtherInfo/ScienceBtn"));
  // A second open while the page shows asks for nothing more.
  lobby()->OnColorInfoBtn();
  host().RunFrames(2);
  EXPECT_EQ(logic.CountOf("CSGetSkinInfo"), 1);

  Press("SkinInfo/BackBtn");
  EXPECT_EQ(BannerCalls(), std::vector<std::string>{"HideBannerAD"});
  EXPECT_FALSE(Shown("SkinInfo"));
  EXPECT_FALSE(PageDemo()->ownActive());
  EXPECT_TRUE(LobbyDemo()->ownActive());
  for (const char* path : {"MatchBtn1", "MatchBtn2", "MatchBtn3"}) EXPECT_TRUE(Shown(path)) << path;
  EXPECT_TRUE(Usable("OtherInfo/ScienceBtn"));
}

TEST_F(PaintsTest, ThePaintListSetsTheCaptionsItHolds) {
  OpenLobby();
  Press("OtherInfo/ColorInfoBtn");
  // White is unlocked whatever its flag says.
  Arrive(proto::SCGetSkinInfoBack{{0, 0, 1, 0, 0, 0, 1}});
  const char* seven[] = {"白色涂料\n(已解锁)", "黑色涂料\n(未解锁)", "蓝色涂料\n(已解锁)",
                         "绿色涂料\n(未解锁)", "红色涂料\n(未解锁)", "灰色涂料\n(未解锁)",
                         "黄色涂料\n(已解锁)"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Caption(i), seven[i]) << i;

  // Three flags touch buttons 0 to 2 only.
  Arrive(proto::SCGetSkinInfoBack{{1, 1, 0}});
  EXPECT_EQ(Caption(1), "黑色涂料\n(已解锁)");
  EXPECT_EQ(Caption(2), "蓝色涂料\n(未解锁)");
  EXPECT_EQ(Caption(6), "黄色涂料\n(已解锁)");

  // Nine flags: the first seven count.
  Arrive(proto::SCGetSkinInfoBack{{1, 1, 1, 1, 1, 1, 1, 0, 0}});
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(Caption(i).find("(已解锁)") != std::string::npos, true) << i;

  // No flags, and a count larger than the message holds, change nothing
  // beyond what is there.
  Arrive(proto::SCGetSkinInfoBack{});
  EXPECT_EQ(Caption(3), "绿色涂料\n(已解锁)");
  NetMsg cut;
  cut.WriteString("SCGetSkinInfoBack");
  cut.WriteInt(50);
  cut.WriteInt(0);
  cut.WriteInt(0);
  ASSERT_TRUE(logic.Send(cut));
  SendMarkAndWait();
  EXPECT_EQ(Caption(1), "黑色涂料\n(未解锁)");
  EXPECT_EQ(Caption(2), "蓝色涂料\n(已解锁)") << "the list stopped where the message ended";
}

TEST_F(PaintsTest, UnlockSendsTheNumberAndChangesNothingYet) {
  OpenLobby();
  Press("OtherInfo/ColorInfoBtn");
  Arrive(proto::SCGetSkinInfoBack{{1, 0, 0, 0, 0, 0, 0}});
  Press("SkinInfo/SkinBtn5");
  std::optional<proto::CSUnLockSkin> unlock = Next<proto::CSUnLockSkin>(logic);
  ASSERT_TRUE(unlock);
  EXPECT_EQ(unlock->skinIndex, 5);
  EXPECT_EQ(Caption(5), "灰色涂料\n(未解锁)");
}

TEST_F(PaintsTest, PreviewThenSavePaintsBothDemosOnSuccess) {
  OpenLobby("飞行员甲", 1);
  Press("OtherInfo/ColorInfoBtn");
  Press("SkinInfo/ScanSkinBtn4");
  EXPECT_EQ(lobby()->selectSkinNum, 4);
  EXPECT_EQ(ColorOf(PageDemo()), PaintColor(4));
  EXPECT_EQ(ColorOf(LobbyDemo()), PaintColor(1)) << "a preview paints the page's demo only";
  EXPECT_EQ(logic.QueuedCount(), 0u) << "a preview sends nothing";

  Press("SkinInfo/SaveBtn");
  std::optional<proto::CSSaveSkinNum> save = Next<proto::CSSaveSkinNum>(logic);
  ASSERT_TRUE(save);
  EXPECT_EQ(save->skinIndex, 4);
  EXPECT_FALSE(Usable("SkinInfo/SaveBtn"));

  // A failure leaves the saved paint and only gives the button back.
  Arrive(proto::SCSaveSkinNumBack{1, 0});
  EXPECT_TRUE(Usable("SkinInfo/SaveBtn"));
  EXPECT_EQ(PlayerData::Instance().GetSkinNum(), 1);
  EXPECT_EQ(ColorOf(LobbyDemo()), PaintColor(1));

  Press("SkinInfo/SaveBtn");
  ASSERT_TRUE(Next<proto::CSSaveSkinNum>(logic));
  Arrive(proto::SCSaveSkinNumBack{0, 4});
  EXPECT_EQ(PlayerData::Instance().GetSkinNum(), 4);
  EXPECT_EQ(ColorOf(PageDemo()), PaintColor(4));
  EXPECT_EQ(ColorOf(LobbyDemo()), PaintColor(4));
  EXPECT_EQ(LobbyText("OtherInfo/ColorText"), "涂料 :    红色");
  EXPECT_TRUE(Usable("SkinInfo/SaveBtn"));
}

// Only the seven paints have a material: any other number leaves the
// aircraft as it is.
TEST_F(PaintsTest, ApplyPaintTakesOnlyTheSevenPaints) {
  OpenLobby("飞行员甲", 2);
  for (int bad : {-1, 7, 100}) {
    EXPECT_FALSE(MainPanel::ApplyPaint(LobbyDemo(), bad)) << bad;
    EXPECT_EQ(ColorOf(LobbyDemo()), PaintColor(2)) << bad;
  }
  EXPECT_FALSE(MainPanel::ApplyPaint(nullptr, 3));
  EXPECT_TRUE(MainPanel::ApplyPaint(LobbyDemo(), 6));
  EXPECT_EQ(ColorOf(LobbyDemo()), PaintColor(6));
  EXPECT_EQ(ColorOf(PageDemo()), PaintColor(2)) << "each aircraft has its own copy";

  // A saved number outside the paints is stored but paints nothing.
  Press("OtherInfo/ColorInfoBtn");
  Arrive(proto::SCSaveSkinNumBack{0, 9});
  EXPECT_EQ(ColorOf(LobbyDemo()), PaintColor(6));
  EXPECT_EQ(ColorOf(PageDemo()), PaintColor(2));
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// Each paint's material looks like the colour its caption names: a hue class
// (or white, black, grey) worked out from the material's own colour.
std::string ColourClass(const eng::Color& c) {
  const float hi = std::max({c.r, c.g, c.b});
  const float lo = std::min({c.r, c.g, c.b});
  const float lightness = (hi + lo) / 2;
  const float chroma = hi - lo;
  if (chroma < 0.12f) {
    if (lightness > 0.85f) return "白色";
    if (lightness < 0.2f) return "黑色";
    return "灰色";
  }
  float hue = 0;
  if (hi == c.r) {
    hue = 60 * std::fmod((c.g - c.b) / chroma + 6, 6.0f);
  } else if (hi == c.g) {
    hue = 60 * ((c.b - c.r) / chroma + 2);
  } else {
    hue = 60 * ((c.r - c.g) / chroma + 4);
  }
  if (hue < 20 || hue >= 340) return "红色";
  if (hue >= 40 && hue < 65) return "黄色";
  if (hue >= 90 && hue < 160) return "绿色";
  if (hue >= 200 && hue < 250) return "蓝色";
  return "hue " + std::to_string(static_cast<int>(hue));
}

TEST(PaintMaterialsTest, EachMaterialShowsTheColourItsCaptionNames) {
  eng::Material::SetFolder((SourceDir() / "assets" / "materials").string());
  const char* names[] = {"白色", "黑色", "蓝色", "绿色", "红色", "灰色", "黄色"};
  for (int i = 0; i < MainPanel::kPaintCount; ++i) {
    const std::optional<eng::Material> paint =
        eng::Material::Load("color/Mat_" + std::to_string(i));
    ASSERT_TRUE(paint) << i;
    EXPECT_EQ(ColourClass(paint->color), names[i]) << "color/Mat_" << i;
  }
  eng::Material::SetFolder("");
}

}  // namespace
}  // namespace aero::test
