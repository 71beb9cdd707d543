#include "shell/effects/head_draw.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace aero {

void HeadDraw::OnStart() {
  material_ = eng::Material::Load(kMaterialPath);
  if (!material_) {
    // Load has logged why; the pulse still runs on a plain material.
    eng::Log::Error(std::string("HeadDraw on ") + object().name() + ": no material \"" +
                    kMaterialPath + "\"");
    material_.emplace();
  }
  StartRoutine(FlashRoutine());
}

eng::Routine HeadDraw::FlashRoutine() {
  float alpha = kPulseTop;
  for (;;) {
    co_await eng::EndOfFrame{};
    alpha -= kPulseFall * static_cast<float>(eng::Time::FrameTime());
    if (alpha < 0) alpha = kPulseTop;
    mainColor.a = alpha / 255.0f;
    material_->SetColor(kColorProperty, mainColor);
    MarkGeometryDirty();
  }
}

void HeadDraw::BuildGeometry(eng::UiMesh& mesh) {
  eng::UiMesh plain;
  UiImage::BuildGeometry(plain);
  // Before the start call the image already shows the colour it starts from.
  const eng::Color tint = material_ ? material_->GetColor(kColorProperty) : mainColor;
  for (const eng::UiVertex& v : plain.vertices()) {
    const eng::Color c = eng::Color::FromBytes(v.color[0], v.color[1], v.color[2], v.color[3]);
    mesh.AddVertex(v.position, c * tint, v.uv);
  }
  const auto& indices = plain.indices();
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    mesh.AddTriangle(indices[i], indices[i + 1], indices[i + 2]);
  }
}

}  // namespace aero
