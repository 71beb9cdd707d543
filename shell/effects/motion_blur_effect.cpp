#include "shell/effects/motion_blur_effect.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/math/scalar.h"

namespace aero::effect {
namespace {

// One channel moved from `old` towards `now` by weight/256 of the difference,
// rounded away from `old`, so that every step moves by at least one while they
// differ: a trail fades out to nothing and a still picture comes back whole.
inline std::uint8_t Towards(int old, int now, int weight) {
  const int delta = (now - old) * weight;
  return static_cast<std::uint8_t>(old + (delta + (delta > 0 ? 255 : delta < 0 ? -255 : 0)) / 256);
}

// The blur's blend: accum moves towards the frame by `weight` (0..256) and the
// result is written to `out` too, in one pass over the picture.
void BlendInto(const eng::FrameBuffer& frame, eng::FrameBuffer& accum, eng::FrameBuffer& out,
               int weight) {
  if (out.width() != frame.width() || out.height() != frame.height()) {
    out.Resize(frame.width(), frame.height());
  }
  for (int row = 0; row < frame.height(); ++row) {
    const eng::Rgba8* f = frame.Row(row);
    eng::Rgba8* a = accum.Row(row);
    eng::Rgba8* o = out.Row(row);
    for (int x = 0; x < frame.width(); ++x) {
      a[x].r = Towards(a[x].r, f[x].r, weight);
      a[x].g = Towards(a[x].g, f[x].g, weight);
      a[x].b = Towards(a[x].b, f[x].b, weight);
      a[x].a = Towards(a[x].a, f[x].a, weight);
      o[x] = a[x];
    }
  }
}

}  // namespace

MotionBlurEffect::MotionBlurEffect(const MotionBlurEffect& other)
    : CopyableComponent(other), _blurSize(other._blurSize) {}

MotionBlurEffect::~MotionBlurEffect() {
  eng::TemporaryBuffers::Release(std::move(accumTexture_));
}

void MotionBlurEffect::OnActivated() {
  if (!material_) material_.emplace();
  material_->SetFloat(kBlurSizeProperty, _blurSize);
}

void MotionBlurEffect::OnDeactivated() {
  material_.reset();
  eng::TemporaryBuffers::Release(std::move(accumTexture_));
  accumTexture_.reset();
}

void MotionBlurEffect::ProcessImage(const eng::FrameBuffer& source, eng::FrameBuffer& destination) {
  if (!material_) {
    eng::Graphics::CopyImage(source, destination);
    return;
  }
  if (!accumTexture_ || accumTexture_->width() != source.width() ||
      accumTexture_->height() != source.height()) {
    eng::TemporaryBuffers::Release(std::move(accumTexture_));
    accumTexture_ = eng::TemporaryBuffers::Get(source.width(), source.height());
    eng::Graphics::CopyImage(source, *accumTexture_);
  }
  const float keep = eng::math::ClampUnit(material_->GetFloat(kBlurSizeProperty));
  BlendInto(source, *accumTexture_, destination, static_cast<int>(std::lround((1 - keep) * 256)));
}

}  // namespace aero::effect
