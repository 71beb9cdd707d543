// Text metrics from the real font: preferred sizes, line breaking and
// placement, and the estimate when no font can be loaded.
#include "engine/ui/text_layout.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "ui_fixture.h"

namespace eng::test {
namespace {

class TextLayoutTest : public UiFixture {
 protected:
  void SetUp() override {
    Font::SetPath("");
    ASSERT_TRUE(Font::Default().available()) << "no UI font (fonts-wqy-microhei)";
  }
  void TearDown() override { Font::SetPath(""); }

  UiText* Text(float width, std::string s, int size = 30) {
    UiText* t = Element("TipText", {400, 300}, {width, 100})->Add<UiText>();
    t->SetFontSize(size);
    t->SetText(std::move(s));
    return t;
  }
};

TEST_F(TextLayoutTest, FontconfigFindsAFontWithChineseGlyphs) {
  EXPECT_TRUE(Font::Default().HasGlyph(U'中'));
  EXPECT_TRUE(Font::Default().HasGlyph(U'A'));
  const GlyphInfo g = Font::Default().Glyph(U'中', 30);
  EXPECT_NE(g.glyphIndex, 0u);
  EXPECT_GT(g.advance, 20);
  const GlyphBitmap& bitmap = Font::Default().Render(g.glyphIndex, 30);
  EXPECT_GT(bitmap.width, 10);
  EXPECT_EQ(bitmap.coverage.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
  int inked = 0;
  for (std::uint8_t c : bitmap.coverage) inked += c > 128;
  EXPECT_GT(inked, 20);
}

TEST_F(TextLayoutTest, WrappedChineseTextGrowsByOneLineHeightPerLine) {
  const std::string unit = "您已与服务器断开连接";  // 10 wide characters
  const float advance = Font::Default().Glyph(U'您', 30).advance;
  const float lineHeight = Font::Default().Line(30).lineHeight;
  const float width = advance * 10;  // exactly one unit per line
  float previous = 0;
  for (int units = 1; units <= 4; ++units) {
    std::string s;
    for (int i = 0; i < units; ++i) s += unit;
    UiText* t = Text(width, s);
    EXPECT_FLOAT_EQ(t->preferredHeight(), units * lineHeight) << units << " lines";
    EXPECT_GT(t->preferredHeight(), previous);
    previous = t->preferredHeight();
    EXPECT_FLOAT_EQ(t->preferredWidth(), units * width);
    EXPECT_EQ(t->layout().lines.size(), static_cast<std::size_t>(units));
  }
  // Narrowing the rect re-wraps the same text.
  UiText* t = Text(width, unit);
  EXPECT_FLOAT_EQ(t->preferredHeight(), lineHeight);
  t->rect()->SetWidth(width / 2);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 2 * lineHeight);
  EXPECT_EQ(t->layout().lines.size(), 2u);
  t->SetWrap(false);
  EXPECT_FLOAT_EQ(t->preferredHeight(), lineHeight);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesSpacesAndWideCharacters) {
  Font& font = Font::Default();
  auto widthOf = [&](std::u32string_view s) {
    float w = 0;
    for (char32_t c : s) w += font.Glyph(c, 20).advance;
    return w;
  };
  auto lines = [&](std::string_view text, float wrap) {
    TextLayoutRequest request;
    request.fontSize = 20;
    request.wrapWidth = wrap;
    const TextLayout layout = TextLayout::Build(text, request);
    std::vector<std::u32string> out;
    for (const TextLine& line : layout.lines) {
      std::u32string s;
      for (std::size_t i = 0; i < line.glyphCount; ++i) {
        s += layout.glyphs[line.firstGlyph + i].codepoint;
      }
      out.push_back(s);
    }
    return out;
  };
  using L = std::vector<std::u32string>;
  EXPECT_EQ(lines("生命\n能量", 0), (L{U"生命", U"能量"}));
  EXPECT_EQ(lines("a\n", 0), (L{U"a", U""}));
  EXPECT_EQ(lines("", 0), L{});
  // Word wrap drops the space it breaks at.
  EXPECT_EQ(lines("SCORE  100 points", widthOf(U"SCORE  100")), (L{U"SCORE  100", U"points"}));
  // A word longer than the width breaks between characters.
  EXPECT_EQ(lines("abcdef", widthOf(U"abc")), (L{U"abc", U"def"}));
  // Chinese breaks between any two characters; a Latin run stays whole.
  EXPECT_EQ(lines("热诱弹:20发", widthOf(U"热诱弹:")), (L{U"热诱弹", U":20发"}));
  EXPECT_EQ(lines("ok确定", widthOf(U"ok确")), (L{U"ok确", U"定"}));
  // A width narrower than one character still keeps one per line.
  EXPECT_EQ(lines("中文", 1), (L{U"中", U"文"}));
}

TEST_F(TextLayoutTest, GlyphsAreAlignedInTheRect) {
  UiText* t = Text(400, "能量", 20);
  t->rect()->SetHeight(100);
  const float w = t->preferredWidth();
  const float lh = Font::Default().Line(20).lineHeight;
  struct Case {
    TextAlign align;
    float x;        // left end of the line in the rect's local space
    float lineTop;  // top of the line box
  };
  for (const Case c : {Case{TextAlign::TopLeft, -200, 50}, Case{TextAlign::Center, -w / 2, lh / 2},
                       Case{TextAlign::BottomRight, 200 - w, -50 + lh}}) {
    t->SetAlignment(c.align);
    const TextLayout& layout = t->layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.lines[0].x, c.x);
    EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.x);
    EXPECT_LT(layout.lines[0].baseline, c.lineTop);
    EXPECT_GT(layout.lines[0].baseline, c.lineTop - lh);
    EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, c.x + layout.glyphs[0].advance);
  }
}

TEST_F(TextLayoutTest, InvalidUtf8ReadsAsReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xe4\xb8"), U"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(DecodeUtf8("\xc0\x80"), U"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(DecodeUtf8("中"), U"中");
}

TEST_F(TextLayoutTest, MissingFontIsLoggedOnceAndSizesAreEstimated) {
  Log::Clear();
  Font::SetPath("/nonexistent/font.ttf");
  UiText* t = Text(1000, "中文ab", 20);
  EXPECT_FALSE(Font::Default().available());
  EXPECT_FLOAT_EQ(t->preferredWidth(), 20 + 20 + 10 + 10);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 24);
  t->layout();
  int errors = 0;
  for (const LogLine& line : Log::Lines()) {
    errors += line.level == LogLevel::Error && line.text.find("UI font") != std::string::npos;
  }
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(Font::Default().Render(0, 20).coverage.empty());
}

// Lines of /proc/self/maps, and open descriptors, that name `path`.
int MappingsOf(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  int n = 0;
  for (std::string line; std::getline(maps, line);) n += line.find(path) != std::string::npos;
  return n;
}
int DescriptorsOf(const std::string& path) {
  int n = 0;
  std::error_code error;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code ignored;
    n += std::filesystem::read_symlink(fd.path(), ignored) == path;
  }
  return n;
}

// The font file is read a piece at a time, never mapped (the mapped pieces
// that glyphs touched would stay resident), through one descriptor that
// closes with the font; a file that is not a font closes too.
TEST_F(TextLayoutTest, TheFontFileIsReadNotMappedAndClosesWithTheFont) {
  const std::string path = Font::Default().path();
  ASSERT_FALSE(path.empty());
  for (char32_t c : std::u32string(U"您已与服务器断开连接飞行员游客中文ab")) {
    const GlyphInfo g = Font::Default().Glyph(c, 30);
    EXPECT_FALSE(Font::Default().Render(g.glyphIndex, 30).coverage.empty());
  }
  EXPECT_EQ(MappingsOf(path), 0);
  EXPECT_EQ(DescriptorsOf(path), 1);
  Font::SetPath(path);
  EXPECT_EQ(DescriptorsOf(path), 0);

  const std::filesystem::path notAFont =
      std::filesystem::temp_directory_path() / "text_layout_not_a_font.ttf";
  std::ofstream(notAFont) << "not a font";
  Log::Clear();
  Font::SetPath(notAFont.string());
  EXPECT_FALSE(Font::Default().available());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "is not a readable font"));
  EXPECT_EQ(DescriptorsOf(notAFont.string()), 0);
  std::filesystem::remove(notAFont);
}

}  // namespace
}  // namespace eng::test
