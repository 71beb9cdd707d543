#pragma once
// A full-screen motion blur on a camera: each drawn frame is blended into an
// accumulated picture of the screen's size, which is shown in its place, so
// moving things leave a fading trail and still ones stay sharp. The picture
// is kept only while the effect is enabled and is made again, from the
// current frame, whenever the frame size changes. Template type
// "MotionBlurEffect" ("_blurSize", "enabled").
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/render/frame_buffer.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"

namespace aero::effect {

class MotionBlurEffect : public eng::CopyableComponent<MotionBlurEffect, eng::ImageEffect> {
 public:
  static constexpr const char* kTypeName = "MotionBlurEffect";
  const char* TypeName() const override { return kTypeName; }
  static constexpr const char* kBlurSizeProperty = "_BlurSize";

  MotionBlurEffect() = default;
  // A copy starts without a material or accumulated picture of its own.
  MotionBlurEffect(const MotionBlurEffect& other);

  // Blur amount, 0..1: the share of the accumulated picture kept each frame
  // (the blend's own rule: each channel of the accumulated picture moves
  // towards the frame's by (1 - blur) of the difference, in steps of 1/128,
  // and by at least one level while they differ).
  // Handed to the material when the effect is enabled.
  float _blurSize = 0.8f;

  // The accumulated picture; null while disabled or before the first frame.
  const eng::FrameBuffer* accumTexture() const { return accumTexture_.get(); }
  // The effect's material; made on first enabling, released when disabled.
  const eng::Material* material() const { return material_ ? &*material_ : nullptr; }

  void OnActivated() override;
  void OnDeactivated() override;
  void ProcessImage(const eng::FrameBuffer& source, eng::FrameBuffer& destination) override;

 private:
  std::optional<eng::Material> material_;
  std::unique_ptr<eng::FrameBuffer> accumTexture_;
  // The serial of the last output written (FrameBuffer::SetWrittenBy), 0
  // when the accumulated picture changed since in another way.
  std::uint64_t written_ = 0;
};

}  // namespace aero::effect
