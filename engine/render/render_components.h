#pragma once
// Makes the render components known to templates (engine/assets/templates.h):
//   { "type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000,
//     "depth": 0, "backgroundColor": [r, g, b], "enabled": true }
//   { "type": "MeshRenderer", "mesh": "Aircraft" | { "vertices": [[x, y, z], ...],
//     "triangles": [i, ...] }, "color": [r, g, b, a], "material": "color/Mat_1",
//     "enabled": true }
//   { "type": "ParticleSystem", "playAtStart": true, "loop": true, "duration": 5,
//     "spawnColor": [r, g, b, a], "spawnSize": 1 }
// Colours as in material.h; a "material" replaces the whole material, a
// "color" given with it too is dropped. Values are read by TemplateValue
// (engine/assets/template_value.h): a bad one, an unknown mesh or a missing
// material is logged with the template, object and field, and the default
// stays. Calling it again is harmless.
namespace eng {

void RegisterRenderComponents();

}  // namespace eng
