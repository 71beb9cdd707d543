/*
 * Builds one triangle per stored direction, while an endless routine lowers the shared alpha and
 * marks the geometry dirty so the mesh picks it up. The start call sets the radius, adds a
 * direction and starts that routine.
 */
#include "shell/effects/draw_trangle.h"

#include <cstdint>

#include "engine/core/time.h"
#include "engine/math/vector3.h"

namespace aero {

void DrawTrangle::OnStart() {
  radius = size.x * radiusRate;
  dirList.push_back({1, 0});
  StartRoutine(FlashRoutine());
}

void DrawTrangle::BuildGeometry(eng::UiMesh& mesh) {
  const eng::ColorBytes colour = color.ToBytes();
  std::uint32_t k = 0;
  for (const eng::Vector2 d : dirList) {
    const eng::Vector3 dir{d.x, d.y, 0};
    const eng::Vector3 apex = dir * radius;
    const eng::Vector3 baseCentre = apex + dir * kDepth;
    // For direction (1, 0) and radius 340.9 the apex is (340.9, 0) and the base corners are
    // (350.9, -6) and (350.9, 6).
    const eng::Vector3 side = eng::Vector3::Cross(dir, eng::Vector3{0, 0, 1}) * kHalfBase;
    mesh.AddVertex(apex, colour, {0, 0});
    mesh.AddVertex(baseCentre + side, colour, {0, 0});
    mesh.AddVertex(baseCentre - side, colour, {0, 0});
    mesh.AddTriangle(3 * k, 3 * k + 1, 3 * k + 2);
    ++k;
  }
}

eng::Routine DrawTrangle::FlashRoutine() {
  float alpha = kPulseTop;
  for (;;) {
    co_await eng::EndOfFrame{};
    alpha -= kPulseFall * static_cast<float>(eng::Time::FrameTime());
    // Reset before the write, so a negative alpha never reaches the colour.
    if (alpha < 0) alpha = kPulseTop;
    color.a = alpha;
    MarkGeometryDirty();
  }
}

}  // namespace aero
