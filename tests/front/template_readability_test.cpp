// Every text of the start screen, the lobby (its pages filled as the server
// fills them) and their boxes can be read: its colour stands out from what
// lies under it by 4.5:1 or more, and it fits its rect on the lines it was
// written with (no overflow, no word broken across lines); and the page or
// box it sits on hides what lies behind.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "lobby_world.h"
#include "shell/tip_panel.h"

namespace aero::test {
namespace {

// The colour of the lobby's 3-D view around the panels (the sky).
constexpr eng::Color kSky = {0.27f, 0.39f, 0.56f, 1};

double Channel(float c) {
  return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const eng::Color& c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
double Contrast(const eng::Color& a, const eng::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class TemplateReadabilityTest : public LobbyWorld {
 protected:
  // A sprite's mean colour, read from its file.
  eng::Color SpriteColour(const std::string& name) {
    auto found = sprites_.find(name);
    if (found != sprites_.end()) return found->second;
    eng::Color mean = {1, 1, 1, 1};
    const auto bytes =
        eng::ReadFileBytes((SourceDir() / "assets" / "sprites" / (name + ".png")).string());
    const std::optional<eng::Image> image = bytes ? eng::DecodePng(*bytes) : std::nullopt;
    if (image && !image->empty()) {
      double sum[4] = {};
      for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
          for (int c = 0; c < 4; ++c) sum[c] += c < image->channels ? image->At(x, y, c) : 255;
        }
      }
      const double n = 255.0 * image->width * image->height;
      mean = {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n)};
    } else {
      ADD_FAILURE() << "sprite " << name << " cannot be read";
    }
    return sprites_[name] = mean;
  }
  // What lies under `node`: the images of its ancestors that reach under
  // its middle, laid over the sky, the outermost first.
  eng::Color Under(eng::SceneObject& node) {
    std::vector<eng::SceneObject*> chain;
    for (eng::SceneObject* up = node.parent(); up; up = up->parent()) chain.push_back(up);
    const eng::Vector2 middle = eng::RectOf(node)->screenRect().center();
    eng::Color under = kSky;
    innermostAlpha_ = 1;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const eng::UiImage* image = (*it)->Get<eng::UiImage>();
      const eng::UiRect* rect = eng::RectOf(**it);
      if (!image || !image->enabled() || !rect) continue;
      const eng::RectF area = rect->screenRect();
      if (middle.x < area.xMin() || middle.x > area.xMax() || middle.y < area.yMin() ||
          middle.y > area.yMax()) {
        continue;
      }
      eng::Color c = image->color();
      // A page or a box hides what is behind it; only a scrim over the whole
      // screen lets it show through.
      if (area.width < 4000) innermostAlpha_ = c.a;
      if (!image->sprite().empty()) {
        const eng::Color s = SpriteColour(image->sprite());
        c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
      }
      under = {c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a),
               c.b * c.a + under.b * (1 - c.a), 1};
    }
    return under;
  }
  static std::string PathOf(eng::SceneObject& node) {
    std::string path = node.name();
    for (eng::SceneObject* up = node.parent(); up && up->parent(); up = up->parent()) {
      path = up->name() + "/" + path;
    }
    return path;
  }
  // Checks every text below `root` that has something to show.
  void CheckTexts(eng::SceneObject& root) {
    std::vector<eng::SceneObject*> stack = {&root};
    while (!stack.empty()) {
      eng::SceneObject* node = stack.back();
      stack.pop_back();
      for (size_t i = 0; i < node->childCount(); ++i) stack.push_back(node->child(i));
      const eng::UiText* text = node->Get<eng::UiText>();
      const eng::UiRect* rect = eng::RectOf(*node);
      if (!text || !rect || text->text().empty()) continue;
      ++checked_;
      const std::string where = PathOf(*node) + " \"" + text->text() + "\"";
      const eng::Color under = Under(*node);
      EXPECT_GE(Contrast(text->color(), under), 4.5)
          << where << " over (" << under.r << ", " << under.g << ", " << under.b << ")";
      EXPECT_GE(innermostAlpha_, 1.0f) << where << ": what lies under it shows through";
      EXPECT_LE(text->preferredWidth(), rect->size().x + 0.5f) << where << " runs over";
      EXPECT_LE(text->preferredHeight(), rect->size().y + 0.5f) << where << " runs over";
    }
  }
  std::map<std::string, eng::Color> sprites_;
  float innermostAlpha_ = 1;
  int checked_ = 0;
};

TEST_F(TemplateReadabilityTest, EveryTextStandsOutAndFitsItsRect) {
  OpenLobby();
  // The pages as the server fills them: every paint caption and both kinds
  // of research row.
  for (const bool unlocked : {true, false}) {
    proto::SCGetSkinInfoBack skins;
    skins.unlocked.assign(MainPanel::kPaintCount, unlocked ? 1 : 0);
    Arrive(skins);
    SCOPED_TRACE(unlocked ? "unlocked paints" : "locked paints");
    CheckTexts(*lobby()->skin);
  }
  proto::SCGetScienceBack science;
  science.sciences = {{1, "速度", 3, 1.5f, 1, 3600}, {2, "装甲", 1, 2.25f, 0, 0}};
  Arrive(science);
  ASSERT_EQ(ShownRows("ScienceInfo/Property/List/Mask/Content").size(), 2u);
  CheckTexts(*lobby()->skin);

  for (const char* panel : {"SetPanel", "ProtocolPanel", "FindWordPanel"}) {
    SCOPED_TRACE(panel);
    panels().OpenPanel(panel);
    eng::SceneObject* skin = OpenPanelSkin(panel);
    ASSERT_NE(skin, nullptr);
    CheckTexts(*skin);
    panels().ClosePanel(panel);
    host().RunFrames(1);
  }
  panels().OpenPanel<TipPanel>("", {std::string("当前客户端版本已过时"), -1, std::monostate{}});
  ASSERT_NE(OpenPanelSkin("TipPanel"), nullptr);
  CheckTexts(*OpenPanelSkin("TipPanel"));
  EXPECT_GT(checked_, 100);
}

TEST_F(TemplateReadabilityTest, TheStartScreensTextsStandOutAndFit) {
  Start();
  ASSERT_NE(Skin(), nullptr);
  CheckTexts(*Skin());
}

}  // namespace
}  // namespace aero::test
