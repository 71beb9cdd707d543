#pragma once
// A pulsing highlight: a UI image drawn through its own copy of the material
// "UIMateria/HeadDraw", whose colour "_MainColor" tints the image. From its
// start call the colour's alpha falls from 81/255 to 0 in 1.8 s and jumps
// back, once per frame at the end of the frame, until the component is
// destroyed or switched off. Template type "HeadDraw" (the Image properties
// plus "mainColor").
#include <optional>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_image.h"

namespace aero {

class HeadDraw : public eng::CopyableComponent<HeadDraw, eng::UiImage> {
 public:
  static constexpr const char* kTypeName = "HeadDraw";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kMaterialPath = "UIMateria/HeadDraw";
  static constexpr const char* kColorProperty = "_MainColor";
  // The pulse in 0..255 alpha units: its top and its fall per second.
  static constexpr float kPulseTop = 81;
  static constexpr float kPulseFall = 45;

  // The colour handed to the material; its alpha pulses.
  eng::Color mainColor = eng::Color::FromBytes(58, 211, 86, 81);

  // The image's own copy of the material; absent before the start call.
  const eng::Material* material() const { return material_ ? &*material_ : nullptr; }

  void OnStart() override;

 protected:
  // The image's geometry, its vertex colours multiplied by "_MainColor"
  // (by mainColor before the start call).
  void BuildGeometry(eng::UiMesh& mesh) override;

 private:
  // The saw-tooth pulse of the material colour's alpha.
  eng::Routine FlashRoutine();

  std::optional<eng::Material> material_;
};

}  // namespace aero
