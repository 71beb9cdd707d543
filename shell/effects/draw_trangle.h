#pragma once
// A ring of small triangles on the canvas, their tips on the ring pointing to
// its centre (the rect's pivot), in one half-transparent colour whose alpha
// falls from 0.5 to 0 in 1 s and jumps back, rebuilt every frame at the end of
// the frame. Only the triangles are drawn. At its start call the ring gets its
// radius and one direction, (1, 0). Template type "DrawTrangle" ("size",
// "color", "radiusRate", "catchesPointer", "enabled").
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_graphic.h"

namespace aero {

class DrawTrangle : public eng::CopyableComponent<DrawTrangle, eng::UiGraphic> {
 public:
  static constexpr const char* kTypeName = "DrawTrangle";
  const char* TypeName() const override { return kTypeName; }

  // A triangle's depth from apex to base and half its base width, in pixels.
  static constexpr float kDepth = 10;
  static constexpr float kHalfBase = 6;
  static constexpr float kPulseTop = 0.5f;
  static constexpr float kPulseFall = 0.5f;  // alpha per second

  // Reference size of the ring, pixels.
  eng::Vector2 size{700, 700};
  // Colour of every triangle; its alpha pulses.
  eng::Color color{1, 0, 0, 0.5f};
  // Ring radius as a fraction of size.x.
  float radiusRate = 0.487f;
  // size.x * radiusRate, set at the start call.
  float radius = 0;
  // One unit direction per triangle, from the centre to its apex.
  std::vector<eng::Vector2> dirList;

  void OnStart() override;

 protected:
  // One triangle per direction: apex at d * radius, base kDepth further out.
  void BuildGeometry(eng::UiMesh& mesh) override;

 private:
  eng::Routine FlashRoutine();
};

}  // namespace aero
