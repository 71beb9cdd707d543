// A cleared UI draw whose inputs did not change gives the picture it kept
// from the draw before: that picture must be exactly what drawing afresh
// gives, after every kind of change to what the canvas shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/platform/app.h"
#include "engine/render/image_codec.h"
#include "engine/render/sprites.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/support/process_state.h"
#include "ui_place.h"

namespace eng {
namespace {

constexpr int kW = 160, kH = 90;
constexpr Rgba8 kClear{0, 0, 0, 255};

// The steps of a test share one scene, one target frame, one clear colour and one long-lived
// renderer. A step changes some of these, then ExpectSameAsAfresh draws and compares, so what the
// renderer kept from one step is still there when the next change comes.
class UiFrameReuseTest : public ::testing::Test {
 protected:
  // The sprite folder and screen size are process-wide, so they are set after the reset. The
  // process id in the folder name keeps test processes running at once from overwriting each
  // other's PNG files.
  void SetUp() override {
    eng::test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    folder = ::testing::TempDir() + "ui_frame_reuse_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/UIImg");
    Sprites::SetFolder(folder);
    canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
  }
  void TearDown() override {
    Sprites::SetFolder("");
    std::error_code ignored;
    // Passing an error code keeps a failed removal from throwing, so leftover files do not fail
    // the test.
    std::filesystem::remove_all(folder, ignored);
    eng::test::ResetProcessState();
  }

  // Coordinates are on screen even when a parent is given: Box and its child Label are both placed
  // at 70, 20 and coincide.
  SceneObject* Place(const char* name, float x, float y, float w, float h,
                     SceneObject* parent = nullptr) {
    return test::PlaceRect(scene, parent ? parent : canvas, name, x, y, w, h);
  }
  // A w x h sprite of one colour with a transparent left column.
  void WriteSprite(const std::string& name, int w, int h, Rgba8 c) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        rgba.insert(rgba.end(), {c.r, c.g, c.b, std::uint8_t(x == 0 ? 0 : c.a)});
      }
    }
    // The assertion leaves only this helper, so the calling test goes on after a failure. A name
    // such as UIImg/a needs the subfolder made in SetUp.
    ASSERT_TRUE(WriteFileBytes(folder + "/" + name + ".png", EncodePng(Image{w, h, 4, rgba})));
  }
  // Draws with the renderer under test three times over a scribbled target
  // (the last from its kept picture) and each time against a renderer that
  // never drew before.
  void ExpectSameAsAfresh(const std::string& step) {
    for (int i = 0; i < 3; ++i) {
      // A pixel the draw fails to write keeps this colour and shows up as a difference from the
      // fresh picture.
      frame.Clear({9, 99, 199, 7});
      // The count runs over the renderer's whole life, so each draw is judged by its increase.
      const long long reusedBefore = reused.framesReused();
      reused.Draw(scene, frame, clearColour);
      UiRenderer afresh;
      FrameBuffer want(frame.width(), frame.height());
      afresh.Draw(scene, want, clearColour);
      // The first draw after a change must draw; the third has the picture kept.
      if (i == 0) {
        // This also demands that every step really changes an input; the empty first step passes
        // because nothing has been drawn yet.
        EXPECT_EQ(reused.framesReused(), reusedBefore) << step;
      }
      if (i == 2) {
        // The second draw is left unchecked, so the renderer may either draw again or already
        // reuse there.
        EXPECT_EQ(reused.framesReused(), reusedBefore + 1) << step;
      }
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          // Stops at the first differing pixel, since one stale picture could otherwise report up
          // to 160 x 90 = 14400 failures.
          ASSERT_EQ(frame.Pixel(x, y), want.Pixel(x, y))
              << step << " draw " << i << " at " << x << "," << y;
        }
      }
    }
  }

  Scene scene;
  SceneObject* canvas = nullptr;
  std::string folder;
  UiRenderer reused;
  FrameBuffer frame{kW, kH};
  Rgba8 clearColour = kClear;
};

TEST_F(UiFrameReuseTest, KeptPictureIsTheFreshOneAfterEveryChange) {
  WriteSprite("UIImg/a", 8, 8, {250, 40, 40, 255});
  WriteSprite("UIImg/b", 8, 8, {40, 250, 40, 128});
  UiImage* back = Place("Back", 0, 0, kW, kH)->Add<UiImage>();
  back->SetColor(Color::FromBytes(30, 60, 90));
  UiImage* icon = Place("Icon", 10, 10, 40, 30)->Add<UiImage>();
  icon->SetSprite("UIImg/a");
  // The veil spans x 20 to 80 and y 5 to 55, over most of the icon and the left edge of the box,
  // so changes to the icon are also seen through a translucent layer.
  UiImage* veil = Place("Veil", 20, 5, 60, 50)->Add<UiImage>();
  veil->SetColor(Color{1, 1, 1, 0.4f});
  SceneObject* box = Place("Box", 70, 20, 80, 60);
  UiText* text = Place("Label", 70, 20, 80, 60, box)->Add<UiText>();
  text->SetText("Score 12");
  text->SetFontSize(14);
  text->SetOutlineWidth(1);

  // The steps build on each other and their order matters: the icon stays turned and scaled once
  // that is done, and switching the mask off needs the step that added it.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"first picture", [] {}},
      {"image moved",
       [&] {
         icon->transform().SetPosition({12, 14, 0});
       }},
      {"image recoloured", [&] { icon->SetColor(Color::FromBytes(200, 200, 255)); }},
      {"image tinted",
       [&] {
         icon->SetTint(Color{1, 1, 1, 0.5f});
       }},
      {"rect resized",
       [&] {
         icon->rect()->SetSize({50, 20});
       }},
      {"image turned",
       [&] {
         icon->transform().SetEuler({0, 0, 30});
       }},
      {"image scaled",
       [&] {
         icon->transform().SetLocalScale({2, 1, 1});
       }},
      {"sprite swapped", [&] { icon->SetSprite("UIImg/b"); }},
      {"sprite file rewritten",
       [&] {
         // The sprite's name and size stay the same and no field of the icon changes; only the
         // file's pixels differ. The cache is cleared after writing so that the next load reads
         // the new file.
         WriteSprite("UIImg/b", 8, 8, {10, 10, 250, 200});
         Sprites::ClearCache();
       }},
      {"horizontal fill",
       [&] {
         icon->SetType(ImageType::FilledHorizontal);
         icon->SetFillFraction(0.3f);
       }},
      {"text changed", [&] { text->SetText("Score 13"); }},
      {"text recoloured", [&] { text->SetColor(Color::Yellow()); }},
      {"outline recoloured", [&] { text->SetOutlineColor(Color::Red()); }},
      {"outline widened", [&] { text->SetOutlineWidth(2); }},
      {"text resized", [&] { text->SetFontSize(18); }},
      {"text realigned", [&] { text->SetAlignment(TextAlign::Center); }},
      {"text moved",
       [&] {
         text->transform().SetPosition({60, 10, 0});
       }},
      {"mask on", [&] { box->Add<UiMask>(); }},
      {"mask moved",
       [&] {
         // The 80 x 60 mask now covers x 80 to 160 and y 30 to 90, ending exactly at the screen's
         // right and top sides.
         box->transform().SetPosition({80, 30, 0});
       }},
      {"mask off", [&] { box->Get<UiMask>()->SetEnabled(false); }},
      {"veil hidden", [&] { veil->object().SetOwnActive(false); }},
      {"veil back", [&] { veil->object().SetOwnActive(true); }},
      {"veil disabled", [&] { veil->SetEnabled(false); }},
      {"background translucent",
       [&] {
         // Until now an opaque background covered the whole screen. At half alpha the clear colour
         // shows through, which lets the next step change the picture.
         back->SetColor(Color{0.2f, 0.4f, 0.6f, 0.5f});
       }},
      {"clear colour",
       [&] {
         // This change lies outside the scene: it reaches the renderer only as an argument of
         // Draw.
         clearColour = {200, 0, 100, 255};
       }},
      {"background removed", [&] { back->object().SetOwnActive(false); }},
      {"second canvas",
       [&] {
         SceneObject* top = scene.Create("Top");
         top->Add<UiCanvas>();
         UiImage* mark = Place("Mark", 100, 60, 30, 20, top)->Add<UiImage>();
         mark->SetColor(Color::Green());
       }},
      {"target resized", [&] { frame.Resize(kW / 2, kH); }},
  };
  // The last change halves the target to 80 x 90 while the App screen size stays 160 x 90; the
  // fresh frame takes its size from the target, so the two still match.
  for (const auto& [step, change] : steps) {
    change();
    ExpectSameAsAfresh(step);
  }
}

TEST_F(UiFrameReuseTest, DrawsOverACameraPictureKeepNothing) {
  UiImage* icon = Place("Icon", 10, 10, 40, 30)->Add<UiImage>();
  icon->SetColor(Color::Red());
  // Without a clear the picture under the canvas is someone else's: each draw draws.
  for (int i = 0; i < 3; ++i) reused.Draw(scene, frame);
  // The scene is the same for all three draws, so unchanged inputs alone must not count as a
  // reuse.
  EXPECT_EQ(reused.framesReused(), 0);
  // Nor does a cleared draw right after one reuse anything from before it.
  reused.Draw(scene, frame, kClear);
  // This is the renderer's first cleared draw, so a reuse here could only come from a picture kept
  // during the uncleared ones.
  EXPECT_EQ(reused.framesReused(), 0);
}

}  // namespace
}  // namespace eng
