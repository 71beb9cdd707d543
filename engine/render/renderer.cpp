#include "engine/render/renderer.h"

#include <memory>
#include <utility>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/frame_loop.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sprites.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_image.h"

namespace eng {
namespace {

struct State {
  FrameBuffer frame;
  SceneRenderer scene;
  UiRenderer ui;
  std::unique_ptr<FrameBuffer> scratch;
  // The scratch buffer holds the scene renderer's last picture, untouched:
  // the next scene draw goes there and clears only what that one wrote.
  bool sceneKept = false;
  // Alive while the hook of the loop it names is: the loop owns the hook.
  std::weak_ptr<FrameLoop*> installedOn;
  DrawMode mode = DrawMode::OnRequest;
  // The loop whose render step ran since the last draw (on request only).
  std::weak_ptr<FrameLoop*> due;
  long long frames = 0;
};

State& TheState() {
  static State state;
  return state;
}

// Runs the camera's enabled effects in component order on the scene's
// picture in `drawn` (the frame or the scratch buffer), each reading the
// previous output; the last output becomes the frame. True when the scratch
// buffer then holds the scene's picture untouched: no effect wrote into it
// and the UI will not draw on it.
bool ApplyImageEffects(const Camera& camera, FrameBuffer& drawn, State& s) {
  FrameBuffer* source = &drawn;
  bool intact = true;
  for (ImageEffect* effect : camera.object().GetAll<ImageEffect>()) {
    if (!effect->enabledInTree()) continue;
    if (!s.scratch) s.scratch = std::make_unique<FrameBuffer>();
    FrameBuffer* other = &drawn == &s.frame ? s.scratch.get() : &s.frame;
    FrameBuffer* destination = source == &drawn ? other : &drawn;
    if (destination == &drawn) intact = false;
    if (destination->width() != source->width() || destination->height() != source->height()) {
      destination->Resize(source->width(), source->height());
    }
    // What was known of the destination's old pixels is not of its new ones;
    // only the effect that wrote them may go by its own note of them.
    destination->ForgetPlainOutside();
    if (destination->writer() != effect) destination->ForgetWriter();
    if (!GuardedCall(std::string("image effect ") + effect->TypeName() + " failed: ",
                     [&] { effect->ProcessImage(*source, *destination); })) {
      continue;
    }
    if (destination->width() != drawn.width() || destination->height() != drawn.height()) {
      Log::Error(std::string("image effect ") + effect->TypeName() +
                 " changed the frame size; its output is dropped");
      continue;
    }
    source = destination;
  }
  // The last output is the scratch buffer: the two trade pixels instead of a
  // copy (the scene's picture, if it was in the frame, goes to the scratch).
  const bool kept = intact && source != &drawn;
  if (source != &s.frame) std::swap(s.frame, *source);
  return kept;
}

void ReleaseBuffers(State& s) {
  if (!s.frame.empty()) s.frame = FrameBuffer();
  s.scratch.reset();
  s.sceneKept = false;
  s.scene.ReleaseBuffers();
}

}  // namespace

FrameBuffer& Renderer::frameBuffer() {
  State& s = TheState();
  if (auto due = s.due.lock()) {
    s.due.reset();
    // The loop is alive while its hook (holding the token) is. Guarded like
    // the render step it stands in for.
    Scene& scene = (*due)->scene();
    GuardedCall("render hook: ", [&scene] { RenderFrame(scene); });
  }
  return s.frame;
}

void Renderer::Install(FrameLoop& loop, DrawMode mode) {
  State& s = TheState();
  if (auto on = s.installedOn.lock(); on && *on == &loop) {
    if (mode == DrawMode::EveryFrame) s.mode = mode;
    return;
  }
  auto token = std::make_shared<FrameLoop*>(&loop);
  s.installedOn = token;
  s.mode = mode;
  s.due.reset();
  loop.AddHook(FramePhase::Render, [&loop, token] {
    State& state = TheState();
    if (state.installedOn.lock() != token) {
      RenderFrame(loop.scene());  // an older loop, still running, draws as it always did
    } else if (state.mode == DrawMode::EveryFrame) {
      state.due.reset();
      RenderFrame(loop.scene());
    } else {
      // A whole frame went by with nobody asking for its picture: the
      // buffers go until one is asked for again (any picture asked for from
      // now on is drawn afresh anyway), so a headless client does not keep
      // a screen's worth of pixels for a screenshot taken once.
      if (state.due.lock() == token) ReleaseBuffers(state);
      state.due = token;
    }
  });
  UiImage::SetSpriteSizeProvider([](std::string_view name) -> std::optional<Vector2> {
    const Image* sprite = Sprites::Get(name);
    if (!sprite) return std::nullopt;
    return Vector2{float(sprite->width), float(sprite->height)};
  });
}

long long Renderer::framesRendered() {
  return TheState().frames;
}

void Renderer::RenderFrame(Scene& scene) {
  State& s = TheState();
  // A picture drawn on purpose counts as one asked for: its buffers stay.
  s.due.reset();
  const int w = App::ScreenWidth(), h = App::ScreenHeight();
  if (s.frame.width() != w || s.frame.height() != h) s.frame.Resize(w, h);
  const bool kept = s.sceneKept && s.scratch && s.scratch->width() == w && s.scratch->height() == h;
  s.sceneKept = false;
  if (Camera* camera = Camera::Active(scene)) {
    FrameBuffer& drawn = kept ? *s.scratch : s.frame;
    s.scene.Draw(scene, *camera, drawn, kept);
    s.sceneKept = ApplyImageEffects(*camera, drawn, s);
    // The UI draws over the frame: what was known of it no longer holds.
    s.frame.ForgetPlainOutside();
    s.ui.Draw(scene, s.frame);
  } else {
    s.ui.Draw(scene, s.frame, Rgba8{0, 0, 0, 255});
  }
  ++s.frames;
}

}  // namespace eng
