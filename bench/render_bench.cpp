// Cost of the software renderer at 1280 x 720: a UI screen like the start
// screen (a full-screen sprite background and about 30 images, texts and
// buttons, some translucent), and a battle view with 16 aircraft (each with
// two jet particle points) through a camera behind them, without and with the
// motion blur on that camera, and that view over the ground with the blur.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/battle_meshes.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/image_codec.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "shell/effects/motion_blur_effect.h"

namespace {

using namespace eng;

SceneObject* Place(Scene& scene, SceneObject* parent, const char* name, Vector2 centre,
                   Vector2 size) {
  SceneObject* o = scene.Create(name, parent);
  o->Add<UiRect>()->SetSize(size);
  o->transform().SetPosition({centre.x, centre.y, 0});
  return o;
}

UiImage* Image(Scene& scene, SceneObject* parent, const char* name, Vector2 centre, Vector2 size,
               Color colour, const char* sprite = "") {
  UiImage* image = Place(scene, parent, name, centre, size)->Add<UiImage>();
  image->SetColor(colour);
  image->SetSprite(sprite);
  return image;
}

UiText* Text(Scene& scene, SceneObject* parent, const char* name, Vector2 centre, Vector2 size,
             const char* text, int fontSize) {
  UiText* t = Place(scene, parent, name, centre, size)->Add<UiText>();
  t->SetText(text);
  t->SetFontSize(fontSize);
  t->SetAlignment(TextAlign::Center);
  return t;
}

void Button(Scene& scene, SceneObject* parent, const char* name, const char* caption,
            Vector2 centre) {
  SceneObject* button =
      &Image(scene, parent, name, centre, {240, 72}, Color::FromBytes(40, 120, 200), "UIImg/button")
           ->object();
  button->Add<UiButton>();
  UiText* t = Text(scene, button, "Text", centre, {240, 72}, caption, 30);
  t->SetOutlineWidth(1);
}

// A 256 x 256 gradient sprite for the background and the buttons.
void WriteSprites(const std::string& folder) {
  std::filesystem::create_directories(folder + "/UIImg");
  eng::Image picture;
  picture.width = picture.height = 256;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      picture.pixels.insert(picture.pixels.end(), {std::uint8_t(x), std::uint8_t(y), 160, 255});
    }
  }
  const auto png = EncodePng(picture);
  WriteFileBytes(folder + "/UIImg/background.png", png);
  WriteFileBytes(folder + "/UIImg/button.png", png);
}

// A 1280 x 720 screen drawing the bench's sprites (written to a temporary
// folder); Sprites::SetFolder("") puts the game's back.
void UseBenchSprites() {
  App::SetScreenSize(1280, 720);
  const std::string folder = std::filesystem::temp_directory_path().string() + "/render_bench";
  WriteSprites(folder);
  Sprites::SetFolder(folder);
}

void BuildStartScreen(Scene& scene) {
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  Image(scene, canvas, "Background", {640, 360}, {1280, 720}, Color::White(), "UIImg/background");
  Image(scene, canvas, "Logo", {640, 600}, {420, 120}, Color::FromBytes(250, 200, 60));
  Text(scene, canvas, "VersionText", {1180, 30}, {200, 40}, "版本 1.0.0", 22);
  Button(scene, canvas, "SoloBtn", "单机模式", {440, 300});
  Button(scene, canvas, "OnlineBtn", "联网模式", {840, 300});
  SceneObject* login =
      &Image(scene, canvas, "LoginPage", {640, 360}, {640, 420}, Color{0, 0, 0, 0.6f})->object();
  Text(scene, login, "Title", {640, 530}, {600, 60}, "账号登录", 36);
  for (int i = 0; i < 2; ++i) {
    const float y = 450 - i * 80.0f;
    Image(scene, login, i == 0 ? "AccInputField" : "PassInputField", {640, y}, {420, 56},
          Color::FromBytes(240, 240, 240));
    Text(scene, login, "Placeholder", {640, y}, {400, 56}, i == 0 ? "请输入账号" : "请输入密码", 26)
        ->SetColor(Color::Gray());
  }
  Button(scene, login, "LoginBtn", "登录", {520, 250});
  Button(scene, login, "RegisterBtn", "注册", {760, 250});
  Image(scene, login, "IsReadProtocol", {470, 180}, {28, 28}, Color::White());
  Text(scene, login, "ProtocolText", {650, 180}, {320, 40}, "我已阅读并同意用户协议", 22);
  SceneObject* notice =
      &Image(scene, canvas, "Notice", {640, 680}, {1280, 40}, Color{0, 0, 0, 0.5f})->object();
  Text(scene, notice, "NoticeText", {640, 680}, {1200, 40},
       "欢迎来到空战！新版本已上线，祝您游戏愉快。", 24);
  for (int i = 0; i < 6; ++i) {
    Image(scene, canvas, "Side", {60, 120 + i * 90.0f}, {80, 80},
          Color::FromBytes(90, 60 + i * 20, 160), "UIImg/button");
  }
}

// The fill floor: clearing the 1280 x 720 frame, next to a memset of the
// same bytes.
void BM_ClearFrame(benchmark::State& state) {
  FrameBuffer frame(1280, 720);
  for (auto _ : state) {
    frame.Clear({10, 20, 30, 255});
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(frame.Pixel(640, 360));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 1280 * 720 * 4);
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMicrosecond);

void BM_MemsetSameBuffer(benchmark::State& state) {
  FrameBuffer frame(1280, 720);
  auto* bytes = const_cast<std::uint8_t*>(frame.bytes());
  for (auto _ : state) {
    std::memset(bytes, 30, frame.pitch() * frame.height());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(frame.Pixel(640, 360));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 1280 * 720 * 4);
}
BENCHMARK(BM_MemsetSameBuffer)->Unit(benchmark::kMicrosecond);

// Goal: the start screen within 5x of a memset of the frame.
constexpr double kGoalStartScreenRatio = 5;

void BM_RenderStartScreen(benchmark::State& state) {
  UseBenchSprites();
  Scene scene;
  BuildStartScreen(scene);
  Renderer::RenderFrame(scene);  // loads sprites and glyphs
  const std::clock_t start = std::clock();
  for (auto _ : state) Renderer::RenderFrame(scene);
  const double perFrame = double(std::clock() - start) / CLOCKS_PER_SEC /
                          double(std::max<std::int64_t>(state.iterations(), 1));
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
  Sprites::SetFolder("");
  // Beside a memset of the same frame, timed here the same way.
  std::vector<std::uint32_t> frame(std::size_t{1280} * 720);
  constexpr int kMemsets = 200;
  const std::clock_t memsetStart = std::clock();
  for (int i = 0; i < kMemsets; ++i) {
    std::memset(frame.data(), i & 0xff, frame.size() * sizeof frame[0]);
    benchmark::ClobberMemory();
  }
  const double perMemset = double(std::clock() - memsetStart) / CLOCKS_PER_SEC / kMemsets;
  if (perMemset > 0) {
    char label[96];
    std::snprintf(label, sizeof label, "%.1fx a memset of the frame (goal <= %.0fx)",
                  perFrame / perMemset, kGoalStartScreenRatio);
    state.SetLabel(label);
  }
}
BENCHMARK(BM_RenderStartScreen)->Unit(benchmark::kMillisecond);

// The same screen drawn afresh each frame: the notice's text changes colour
// every frame, so no kept picture serves.
void BM_RenderStartScreenRedrawn(benchmark::State& state) {
  UseBenchSprites();
  Scene scene;
  BuildStartScreen(scene);
  UiText* notice = scene.Find("Canvas/Notice/NoticeText")->Get<UiText>();
  Renderer::RenderFrame(scene);
  bool flip = false;
  for (auto _ : state) {
    notice->SetColor((flip = !flip) ? Color::White() : Color::Yellow());
    Renderer::RenderFrame(scene);
  }
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
  Sprites::SetFolder("");
}
BENCHMARK(BM_RenderStartScreenRedrawn)->Unit(benchmark::kMillisecond);

// A headless frame of the start screen that nobody looks at (no screenshot
// asked), next to a bare frame of the frame loop over an empty scene.
void BM_HeadlessStartScreenFrame(benchmark::State& state) {
  Time::Reset();
  UseBenchSprites();
  Scene scene;
  HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  Renderer::Install(host.loop());
  BuildStartScreen(scene);
  host.RunFrames(2);
  for (auto _ : state) host.Step();
  Sprites::SetFolder("");
}
BENCHMARK(BM_HeadlessStartScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_BareHeadlessFrame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  Renderer::Install(host.loop());
  host.RunFrames(2);
  for (auto _ : state) host.Step();
}
BENCHMARK(BM_BareHeadlessFrame)->Unit(benchmark::kMicrosecond);

// A tip box showing a text of state.range(0) bytes (Chinese, wrapped at the
// box) over the start screen, drawn afresh each frame: a long text must cost
// about what a short one (64 bytes) or one that just fills the box (2 KiB) does.
void BM_RenderTipText(benchmark::State& state) {
  UseBenchSprites();
  Scene scene;
  BuildStartScreen(scene);
  SceneObject* canvas = scene.Find("Canvas");
  SceneObject* box =
      &Image(scene, canvas, "TipBox", {640, 360}, {640, 400}, Color::FromBytes(30, 40, 60))
           ->object();
  std::string text;
  const std::string line = "系统提示：网络连接已断开，请检查网络后重试。\n";
  while (text.size() < std::size_t(state.range(0))) text += line;
  UiText* tip = Text(scene, box, "TipText", {640, 360}, {600, 380}, text.c_str(), 24);
  tip->SetAlignment(TextAlign::TopLeft);
  Renderer::RenderFrame(scene);
  // A new colour each frame: the text is drawn every time, not kept.
  bool flip = false;
  for (auto _ : state) {
    tip->SetColor((flip = !flip) ? Color::White() : Color::Yellow());
    Renderer::RenderFrame(scene);
  }
  Sprites::SetFolder("");
}
BENCHMARK(BM_RenderTipText)->Arg(64)->Arg(2048)->Arg(9 << 20)->Unit(benchmark::kMillisecond);

// Builds the fight's HUD (with the game's sprites) into `scene`; gives the
// clock, whose colour the benchmarks change every frame.
UiText* BuildFightHud(Scene& scene) {
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  const Color white = Color::White(), faint = Color::FromBytes(255, 255, 255, 128);
  SceneObject* stick = &Image(scene, canvas, "StickSquare", {200, 180}, {400, 360},
                              Color::FromBytes(255, 255, 255, 5))
                            ->object();
  Image(scene, stick, "StickRing", {200, 180}, {220, 220}, faint, "UIImg/StickRing");
  Image(scene, stick, "StickHandle", {200, 180}, {90, 90}, faint, "UIImg/StickHandle");
  SceneObject* radar =
      &Image(scene, canvas, "Radar", {1180, 610}, {200, 200}, white, "UIImg/RadarBack")->object();
  Image(scene, radar, "Self", {1180, 610}, {12, 16}, white, "UIImg/RadarSelf");
  for (int i = 0; i < 13; ++i) {
    const float angle = i * 27.7f;
    UiImage* blip = Image(scene, radar, "Blip",
                          {1180 + std::sin(angle) * (20 + i * 5.0f), 610 + std::cos(angle) * 70},
                          {16, 16}, white, "UIImg/RadarRocket");
    blip->transform().SetEuler({0, 0, angle});
  }
  const Vector2 buttons[] = {{1060, 220}, {1200, 220}, {1200, 360}, {1060, 82}};
  const char* weapons[] = {"UIImg/Weapon_Rocket1", "UIImg/Weapon_Rocket1", "UIImg/Weapon_Flare",
                           "UIImg/Weapon_Gun"};
  for (int i = 0; i < 4; ++i) {
    SceneObject* b =
        &Image(scene, canvas, "Weapon", buttons[i], {96, 96}, white, weapons[i])->object();
    UiText* count = Text(scene, b, "Count", buttons[i], {96, 30}, i < 3 ? "12" : "", 18);
    count->SetOutlineWidth(2);
    count->SetOutlineColor(Color{0, 0, 0, 0.85f});
  }
  Image(scene, canvas, "Boost", {1200, 78}, {110, 110}, white, "UIImg/Weapon_Boost");
  Image(scene, canvas, "HpBack", {640, 78}, {500, 22}, white, "UIImg/DamgeBack_1");
  Image(scene, canvas, "Hp", {640, 78}, {500, 22}, white, "UIImg/DamgeHandle_1")
      ->SetFillFraction(0.6f);
  Image(scene, canvas, "EnergyBack", {640, 46}, {500, 16}, white, "UIImg/EnergyBack");
  Image(scene, canvas, "Energy", {640, 46}, {500, 16}, white, "UIImg/EnergyHandle");
  Image(scene, canvas, "High", {200, 530}, {300, 16}, white, "UIImg/HighBar");
  Image(scene, canvas, "ScoreBtn", {80, 610}, {110, 50}, white, "UIImg/BtnBack");
  Image(scene, canvas, "CameraBtn", {210, 610}, {110, 50}, white, "UIImg/BtnBack");
  struct Readout {
    const char* text;
    Vector2 centre;
    int size;
    float outline;
  };
  const Readout readouts[] = {{"03:59  16/16", {640, 690}, 26, 1}, {"Score 120", {640, 650}, 24, 1},
                              {"POS 3/16", {100, 560}, 20, 1},     {"100/100", {640, 78}, 18, 2},
                              {"80/100 km", {640, 46}, 14, 1},     {"1250 m", {200, 550}, 16, 1}};
  UiText* clock = nullptr;
  for (const Readout& r : readouts) {
    UiText* t = Text(scene, canvas, "Readout", r.centre, {400, 40}, r.text, r.size);
    t->SetOutlineWidth(r.outline);
    t->SetOutlineColor(Color{0, 0, 0, 0.85f});
    if (!clock) clock = t;
  }
  for (int i = 0; i < 4; ++i) {
    const Vector2 at{300 + i * 210.0f, 300 + (i % 2) * 120.0f};
    Image(scene, canvas, "Marker", at, {24, 24}, white, "UIImg/LockMark");
    for (const char* label : {"1234 m", "Ace"}) {
      UiText* t = Text(scene, canvas, "MarkerText", {at.x, at.y + (label[0] == 'A' ? 30 : 18)},
                       {160, 24}, label, 16);
      t->SetColor(Color{0.98f, 0.52f, 0.52f, 0.78f});
      t->SetOutlineWidth(1);
      t->SetOutlineColor(Color{0.89f, 0, 0, 0.45f});
    }
  }
  return clock;
}

// The fight's HUD alone, as the 16-aircraft fight shows it at 1280 x 720:
// the stick over its faint square, the radar with 13 turned blips, the
// weapon buttons, the bars, the outlined readouts and four aircraft markers,
// with the game's own sprites. The clock's colour changes every frame, so
// no kept picture serves.
void BM_RenderFightHud(benchmark::State& state) {
  App::SetScreenSize(1280, 720);
  Sprites::SetFolder(std::string(AEROLARK_SOURCE_DIR) + "/assets/sprites");
  Scene scene;
  UiText* clock = BuildFightHud(scene);
  Renderer::RenderFrame(scene);  // loads sprites and glyphs
  bool flip = false;
  for (auto _ : state) {
    clock->SetColor((flip = !flip) ? Color::White() : Color{1, 1, 0.9f, 1});
    Renderer::RenderFrame(scene);
  }
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
  Sprites::SetFolder("");
}
BENCHMARK(BM_RenderFightHud)->Unit(benchmark::kMillisecond);

// Makes a frame and the sprites cold, as the image effects and the 3-D view
// leave them for the UI: a buffer larger than the caches is read through
// and the frame is written grey with streaming stores.
struct ColdMaker {
  std::vector<std::uint64_t> sweep = std::vector<std::uint64_t>(std::size_t(64) << 20 >> 3, 1);
  std::uint64_t sum = 0;

  void Chill(FrameBuffer& frame) {
    for (std::size_t i = 0; i < sweep.size(); i += 8) sum += sweep[i];
    for (int y = 0; y < frame.height(); ++y) {
      Rgba8* line = frame.Line(y);
#if defined(__SSE2__)
      const __m128i grey = _mm_set1_epi32(int(0xFF506070u));
      for (int x = 0; x + 4 <= frame.width(); x += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(line + x), grey);
      }
#else
      std::fill(line, line + frame.width(), Rgba8{0x70, 0x60, 0x50, 0xFF});
#endif
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
    benchmark::DoNotOptimize(sum);
  }
};

// The same HUD drawn over a frame gone cold, as the fight's is when the UI
// draws: the image effects write the frame past the caches and the 3-D view
// has pushed the sprites out. Before each draw, untimed, a buffer larger
// than the caches is read through and the frame is written with streaming
// stores.
void BM_RenderFightHudCold(benchmark::State& state) {
  App::SetScreenSize(1280, 720);
  Sprites::SetFolder(std::string(AEROLARK_SOURCE_DIR) + "/assets/sprites");
  Scene scene;
  UiText* clock = BuildFightHud(scene);
  UiRenderer ui;
  FrameBuffer frame(1280, 720);
  ui.Draw(scene, frame);  // loads sprites and glyphs
  ColdMaker cold;
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    clock->SetColor((flip = !flip) ? Color::White() : Color{1, 1, 0.9f, 1});
    cold.Chill(frame);
    state.ResumeTiming();
    ui.Draw(scene, frame);
  }
  benchmark::DoNotOptimize(frame.Pixel(640, 360));
  Sprites::SetFolder("");
}
BENCHMARK(BM_RenderFightHudCold)->Iterations(300)->Unit(benchmark::kMillisecond);

// The fight's HUD with the aircraft's markers as a fight moves them: 16
// markers, each a name over a height readout (texts with a translucent
// outline, the height new every frame), gliding by fractions of a pixel
// each frame, over the HUD's panels. The clock changes colour every frame.
void BM_RenderFightHudMovingTags(benchmark::State& state) {
  App::SetScreenSize(1280, 720);
  Sprites::SetFolder(std::string(AEROLARK_SOURCE_DIR) + "/assets/sprites");
  Scene scene;
  UiText* clock = BuildFightHud(scene);
  SceneObject* canvas = scene.Find("Canvas");
  struct Tag {
    SceneObject* marker;
    UiText* height;
  };
  std::vector<Tag> tags;
  for (int i = 0; i < 16; ++i) {
    SceneObject* marker = Place(scene, canvas, "Item", {0, 0}, {120, 80});
    const std::string name = "Pilot " + std::to_string(1001 + i * 37);
    for (int k = 0; k < 2; ++k) {
      SceneObject* o = Place(scene, marker, k == 0 ? "PlayerNameText" : "PlayerHightText",
                             {0, k == 0 ? 40.0f : -40.0f}, {160, 24});
      UiText* t = o->Add<UiText>();
      t->SetText(k == 0 ? name : "H:0.00");
      t->SetFontSize(16);
      t->SetAlignment(TextAlign::Center);
      t->SetOutlineWidth(1);
      t->SetOutlineColor(Color{0, 0, 0, 0.6f});
      if (k == 1) tags.push_back({marker, t});
    }
    Image(scene, marker, "PlayerShowImg", {0, 0}, {32, 32}, Color::White(), "UIImg/32x32-g");
  }
  int frame = 0;
  const auto move = [&] {
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const float phase = 0.013f * float(frame) + float(i);
      const Vector2 at{640 + 420 * std::sin(phase), 380 + 220 * std::cos(phase * 1.3f)};
      tags[i].marker->transform().SetPosition({at.x, at.y, 0});
      char height[24];
      std::snprintf(height, sizeof height, "H:%.2f", 400 + 30 * std::sin(phase * 2));
      tags[i].height->SetText(height);
    }
    ++frame;
  };
  move();
  Renderer::RenderFrame(scene);  // loads sprites and glyphs
  bool flip = false;
  for (auto _ : state) {
    clock->SetColor((flip = !flip) ? Color::White() : Color{1, 1, 0.9f, 1});
    move();
    Renderer::RenderFrame(scene);
  }
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
  Sprites::SetFolder("");
}
BENCHMARK(BM_RenderFightHudMovingTags)->Unit(benchmark::kMillisecond);

// The HUD's three big faint panels alone, each drawn as the HUD draws it
// (state.range(0): 0 the stick's square, a flat fill at alpha 5; 1 the
// stick's ring sprite at half alpha; 2 the radar's background sprite) over a
// frame either warm (state.range(1) 0: the panel's pixels were just drawn)
// or cold (1, as BM_RenderFightHudCold makes it). The figure is the time per
// pixel of the panel's square: beside the warm one, the cold one tells how
// much of a panel's cost is waiting for the frame's memory.
void BM_HudPanelPerPixel(benchmark::State& state) {
  Sprites::SetFolder(std::string(AEROLARK_SOURCE_DIR) + "/assets/sprites");
  struct Panel {
    const char* sprite;
    PixelRect rect;
    Color tint;
  };
  const Panel panels[] = {
      {"", {0, 0, 400, 360}, Color::FromBytes(255, 255, 255, 5)},
      {"UIImg/StickRing", {90, 70, 310, 290}, Color::FromBytes(255, 255, 255, 128)},
      {"UIImg/RadarBack", {1080, 510, 1280, 710}, Color::White()}};
  const Panel& panel = panels[state.range(0)];
  const bool cold = state.range(1) != 0;
  const eng::Image* sprite = Sprites::Get(panel.sprite);
  const SpriteRows* rows = Sprites::Rows(panel.sprite);
  FrameBuffer frame(1280, 720);
  Painter painter(frame);
  const auto draw = [&] {
    if (sprite) {
      painter.DrawSprite(panel.rect, *sprite, {0, 0, 1, 1}, panel.tint, rows);
    } else {
      painter.FillRect(panel.rect, panel.tint);
    }
  };
  ColdMaker maker;
  draw();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      maker.Chill(frame);
      state.ResumeTiming();
    }
    draw();
  }
  benchmark::DoNotOptimize(frame.Pixel(200, 180));
  state.counters["ns_per_pixel"] =
      benchmark::Counter(double(state.iterations()) * panel.rect.width() * panel.rect.height(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Sprites::SetFolder("");
}
BENCHMARK(BM_HudPanelPerPixel)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// The battle view: 16 aircraft with their jets, seen by a camera behind them.
// Returns the camera's object.
SceneObject* BuildBattleView(Scene& scene) {
  aero::RegisterBattleMeshes();
  SceneObject* cam = scene.Create("Camera");
  cam->transform().SetPosition({0, 410, -25});
  cam->transform().SetEuler({10, 0, 0});
  cam->Add<Camera>();
  for (int i = 0; i < 16; ++i) {
    SceneObject* plane = scene.Create(std::to_string(i + 1));
    const float angle = i * 22.5f;
    plane->transform().SetPosition({std::sin(angle * math::kDegToRad) * 40, 400 + (i % 4) * 5.0f,
                                    20 + std::cos(angle * math::kDegToRad) * 30 + i * 4.0f});
    plane->transform().SetEuler({0, angle, (i % 3) * 20.0f});
    SceneObject* model = scene.Create("planemodel", plane);
    auto* r = model->Add<MeshRenderer>();
    r->SetMesh(Mesh::Named("Aircraft"));
    r->material().color = Color::FromBytes(80 + i * 10, 90, 200 - i * 8);
    for (float side : {-0.3f, 0.3f}) {
      SceneObject* jet = scene.Create("Jet", plane);
      jet->transform().SetLocalPosition({side, 0, -2.2f});
      jet->Add<ParticleSystem>()->SetSpawnColor(Color::FromBytes(255, 160, 60));
    }
  }
  return cam;
}

void BM_RenderSixteenAircraft(benchmark::State& state) {
  App::SetScreenSize(1280, 720);
  Scene scene;
  BuildBattleView(scene);
  Renderer::RenderFrame(scene);
  for (auto _ : state) Renderer::RenderFrame(scene);
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
}
BENCHMARK(BM_RenderSixteenAircraft)->Unit(benchmark::kMillisecond);

// The same view with the battle camera's motion blur: its cost is the
// difference to the frame above.
void BM_RenderSixteenAircraftMotionBlur(benchmark::State& state) {
  App::SetScreenSize(1280, 720);
  Scene scene;
  BuildBattleView(scene)->Add<aero::effect::MotionBlurEffect>();
  Renderer::RenderFrame(scene);  // makes the accumulated picture
  for (auto _ : state) Renderer::RenderFrame(scene);
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
  TemporaryBuffers::Clear();
}
BENCHMARK(BM_RenderSixteenAircraftMotionBlur)->Unit(benchmark::kMillisecond);

// The battle view over the arena's ground plate (the lower part of the
// picture) under a sky, with the motion blur, the camera turning a little each
// frame as in a fight: the scene's and the blur's part of the window's draw,
// without the HUD.
void BM_RenderFightSceneOverGround(benchmark::State& state) {
  App::SetScreenSize(1280, 720);
  Scene scene;
  aero::RegisterBattleMeshes();
  SceneObject* ground = scene.Create("Ground");
  ground->transform().SetPosition({0, 200, 0});
  auto* plate = ground->Add<MeshRenderer>();
  plate->SetMesh(Mesh::Named("Ground"));
  plate->material().color = Color::FromBytes(70, 112, 64);
  SceneObject* cam = BuildBattleView(scene);
  cam->Get<Camera>()->backgroundColor = Color::FromBytes(96, 140, 196);
  cam->Add<aero::effect::MotionBlurEffect>();
  Renderer::RenderFrame(scene);  // makes the accumulated picture
  int frame = 0;
  for (auto _ : state) {
    cam->transform().SetEuler({10, 3 * std::sin(0.05f * float(frame++)), 0});
    Renderer::RenderFrame(scene);
  }
  benchmark::DoNotOptimize(Renderer::frameBuffer().Pixel(640, 360));
  TemporaryBuffers::Clear();
}
BENCHMARK(BM_RenderFightSceneOverGround)->Unit(benchmark::kMillisecond);

}  // namespace
