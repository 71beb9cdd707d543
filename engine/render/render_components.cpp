#include "engine/render/render_components.h"

#include <stdexcept>

#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace eng {
namespace {

std::shared_ptr<const Mesh> MeshFromJson(const Json& v) {
  if (v.is_string()) {
    auto mesh = Mesh::Named(v.get<std::string>());
    if (!mesh) throw std::invalid_argument("unknown mesh \"" + v.get<std::string>() + "\"");
    return mesh;
  }
  if (!v.is_object())
    throw std::invalid_argument("a mesh is a shape name or vertices and triangles");
  Mesh mesh;
  for (const Json& p : v.at("vertices")) {
    if (!p.is_array() || p.size() != 3) throw std::invalid_argument("a mesh vertex is [x, y, z]");
    mesh.vertices.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
  }
  for (const Json& i : v.at("triangles")) mesh.triangles.push_back(i.get<std::uint32_t>());
  if (!mesh.Valid()) throw std::invalid_argument("mesh triangles name missing vertices");
  return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

void RegisterRenderComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Camera>("Camera")
      .Property("fieldOfView", [](Camera& c, const Json& v) { c.fieldOfView = v.get<float>(); })
      .Property("nearClipPlane", [](Camera& c, const Json& v) { c.nearClipPlane = v.get<float>(); })
      .Property("farClipPlane", [](Camera& c, const Json& v) { c.farClipPlane = v.get<float>(); })
      .Property("depth", [](Camera& c, const Json& v) { c.depth = v.get<float>(); })
      .Property("backgroundColor",
                [](Camera& c, const Json& v) { c.backgroundColor = ColorFromJson(v); })
      .Property("enabled", [](Camera& c, const Json& v) { c.SetEnabled(v.get<bool>()); });
  registry.Register<MeshRenderer>("MeshRenderer")
      .Property("mesh", [](MeshRenderer& r, const Json& v) { r.SetMesh(MeshFromJson(v)); })
      .Property("color",
                [](MeshRenderer& r, const Json& v) { r.material().color = ColorFromJson(v); })
      .Property(
          "material",
          [](MeshRenderer& r, const Json& v) {
            auto m = Material::Load(v.get<std::string>());
            if (!m)
              throw std::invalid_argument("material \"" + v.get<std::string>() + "\" not found");
            r.SetMaterial(*m);
          })
      .Property("enabled", [](MeshRenderer& r, const Json& v) { r.SetEnabled(v.get<bool>()); });
  registry.Register<ParticleSystem>("ParticleSystem")
      .Property("playAtStart",
                [](ParticleSystem& p, const Json& v) { p.SetPlayAtStart(v.get<bool>()); })
      .Property("loop", [](ParticleSystem& p, const Json& v) { p.settings().loop = v.get<bool>(); })
      .Property("duration",
                [](ParticleSystem& p, const Json& v) { p.settings().duration = v.get<float>(); })
      .Property("startColor", [](ParticleSystem& p,
                                 const Json& v) { p.settings().startColor = ColorFromJson(v); })
      .Property("startSize",
                [](ParticleSystem& p, const Json& v) { p.settings().startSize = v.get<float>(); });
}

}  // namespace eng
