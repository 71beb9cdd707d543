// The agreement reader: pages of 400 UTF-16 code units (Chinese text counts
// one unit a character, a character outside the basic plane two), the page
// indicator, the page buttons at both ends, and "bg" closing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "front/protocol_panel.h"
#include "front_world.h"
#include "shell/panel_mgr.h"

namespace aero::test {
namespace {

std::string Repeat(const std::string& unit, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += unit;
  return out;
}

TEST(AgreementPagesTest, PagesOfFourHundredCodeUnits) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<size_t> pageBytes;
  };
  const std::string han = "协";  // one code unit, three bytes
  const Case cases[] = {
      {"empty", "", {}},
      {"one short page", "abc", {3}},
      {"exactly 400", Repeat("a", 400), {400}},
      {"exactly 800 gives two, not three", Repeat(han, 800), {1200, 1200}},
      {"one more", Repeat(han, 801), {1200, 1200, 3}},
      {"CR LF count as two units", Repeat("ab\r\n", 101), {400, 4}},
      // Two units each: 200 of them fill a page.
      {"outside the basic plane", Repeat("\xF0\x9F\x98\x80", 201), {800, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> pages = ProtocolPanel::Paginate(c.text);
    ASSERT_EQ(pages.size(), c.pageBytes.size());
    std::string joined;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].size(), c.pageBytes[i]) << "page " << i + 1;
      joined += pages[i];
    }
    EXPECT_EQ(joined, c.text) << "nothing lost or doubled";
  }
  // A page cut through a pair shows a replacement character, never half a pair.
  const std::vector<std::string> cut =
      ProtocolPanel::Paginate("a" + Repeat("\xF0\x9F\x98\x80", 200));
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].substr(cut[0].size() - 3), "\xEF\xBF\xBD");
  EXPECT_EQ(cut[1], "\xEF\xBF\xBD");
}

class ProtocolPanelTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    agreement_ = ReadFile((SourceDir() / "assets" / ProtocolPanel::kAgreementFile).string());
    ASSERT_FALSE(agreement_.empty());
    WriteAsset(ProtocolPanel::kAgreementFile, agreement_);
  }
  bool Open() {
    panels().OpenPanel(ProtocolPanel::kTypeName);
    return OpenPanelSkin(ProtocolPanel::kTypeName) != nullptr;
  }
  std::string Shown(const char* path) {
    eng::SceneObject* skin = OpenPanelSkin(ProtocolPanel::kTypeName);
    eng::SceneObject* node = skin ? skin->Find(path) : nullptr;
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }
  std::string agreement_;
};

TEST_F(ProtocolPanelTest, OurAgreementPagesUpAndDownAndBgCloses) {
  const std::vector<std::string> pages = ProtocolPanel::Paginate(agreement_);
  ASSERT_GE(pages.size(), 3u);
  const std::string count = std::to_string(pages.size());
  Start();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown("Content/Number"), "1/" + count);
  EXPECT_EQ(Shown("Content/NoticeContent/Text"), pages[0]);

  ASSERT_TRUE(driver().Click("ProtocolPanel/Content/UpBtn"));
  EXPECT_EQ(Shown("Content/Number"), "1/" + count) << "up on page 1 changes nothing";
  for (size_t page = 2; page <= pages.size(); ++page) {
    ASSERT_TRUE(driver().Click("ProtocolPanel/Content/DownBtn"));
    ASSERT_EQ(Shown("Content/Number"), std::to_string(page) + "/" + count);
  }
  EXPECT_EQ(Shown("Content/NoticeContent/Text"), pages.back());
  ASSERT_TRUE(driver().Click("ProtocolPanel/Content/DownBtn"));
  EXPECT_EQ(Shown("Content/Number"), count + "/" + count) << "down on the last page";
  ASSERT_TRUE(driver().Click("ProtocolPanel/Content/UpBtn"));
  EXPECT_EQ(Shown("Content/Number"), std::to_string(pages.size() - 1) + "/" + count);
  EXPECT_EQ(Shown("Content/NoticeContent/Text"), pages[pages.size() - 2]);

  // A tap beside the content lands on the full-screen "bg".
  const eng::Vector2 corner{8, 8};
  eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseDown, .button = 0, .position = corner});
  eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseUp, .button = 0, .position = corner});
  host().RunFrames(2);
  EXPECT_EQ(OpenPanelSkin(ProtocolPanel::kTypeName), nullptr);
  // Each showing starts again at page 1.
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown("Content/Number"), "1/" + count);
}

// A missing agreement file opens an empty reader that says so: no page of none.
TEST_F(ProtocolPanelTest, WithoutTheAgreementFileTheReaderShowsNoPages) {
  std::filesystem::remove(std::filesystem::path(eng::Paths::AssetFolder()) /
                          ProtocolPanel::kAgreementFile);
  Start();
  ASSERT_TRUE(Open());
  EXPECT_EQ(Shown("Content/Number"), "0/0");
  EXPECT_EQ(Shown("Content/NoticeContent/Text"), "");
  ASSERT_TRUE(driver().Click("ProtocolPanel/Content/DownBtn"));
  ASSERT_TRUE(driver().Click("ProtocolPanel/Content/UpBtn"));
  EXPECT_EQ(Shown("Content/Number"), "0/0");
}

}  // namespace
}  // namespace aero::test
