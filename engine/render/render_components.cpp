/*
 * Teaches the component registry to fill cameras, mesh renderers and particle systems from JSON,
 * by pairing field names with small setters. Each setter converts its value completely before it
 * writes to the component, so a conversion that throws leaves that field as it was.
 */
#include "engine/render/render_components.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_value.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace eng {
namespace {

using TV = TemplateValue;

// Never returns null: a name that finds no mesh and a malformed object both throw. Each object
// form builds a mesh of its own, even when two have equal contents.
std::shared_ptr<const Mesh> MeshFromJson(const Json& v) {
  if (v.is_string()) {
    const std::string name = TV::ReadString(v);
    auto mesh = Mesh::Named(name);
    if (!mesh) throw BadTemplateValue("unknown mesh \"" + name + "\"");
    return mesh;
  }
  // The order matters: the lookups by key run only once both keys are known to exist.
  if (!v.is_object() || !v.contains("vertices") || !v.contains("triangles") ||
      !v["vertices"].is_array() || !v["triangles"].is_array()) {
    throw TV::Bad("a shape name or {\"vertices\": [...], \"triangles\": [...]}", v);
  }
  Mesh mesh;
  for (const Json& p : v["vertices"]) mesh.vertices.push_back(TV::ReadVector3(p));
  for (const Json& i : v["triangles"]) {
    const int index = TV::ReadInt(i);
    // Tested while still signed, because the cast below would turn -1 into 4294967295.
    if (index < 0) throw TV::Bad("a vertex index", i);
    mesh.triangles.push_back(static_cast<std::uint32_t>(index));
  }
  // The loop sets no upper limit on an index, so this check has to wait until both lists are
  // complete.
  if (!mesh.Valid()) throw BadTemplateValue("mesh triangles name missing vertices");
  return std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace

// The strings are the spellings templates use, so renaming one breaks existing templates. The
// setters capture nothing and can therefore outlive this call.
void RegisterRenderComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Camera>("Camera")
      .Property("fieldOfView", [](Camera& c, const Json& v) { c.fieldOfView = TV::ReadFloat(v); })
      .Property("nearClipPlane",
                [](Camera& c, const Json& v) { c.nearClipPlane = TV::ReadFloat(v); })
      .Property("farClipPlane", [](Camera& c, const Json& v) { c.farClipPlane = TV::ReadFloat(v); })
      .Property("depth", [](Camera& c, const Json& v) { c.depth = TV::ReadFloat(v); })
      .Property("backgroundColor",
                [](Camera& c, const Json& v) { c.backgroundColor = TV::ReadColor(v); })
      .Property("enabled", [](Camera& c, const Json& v) { c.SetEnabled(TV::ReadBool(v)); });
  registry.Register<MeshRenderer>("MeshRenderer")
      .Property("mesh", [](MeshRenderer& r, const Json& v) { r.SetMesh(MeshFromJson(v)); })
      .Property("color",
                [](MeshRenderer& r, const Json& v) { r.material().color = TV::ReadColor(v); })
      .Property("material",
                [](MeshRenderer& r, const Json& v) {
                  const std::string path = TV::ReadString(v);
                  auto m = Material::Load(path);
                  // Must come before the dereference below, since a failed load gives a null
                  // result.
                  if (!m) throw BadTemplateValue("material \"" + path + "\" not found");
                  r.SetMaterial(*m);
                })
      .Property("enabled", [](MeshRenderer& r, const Json& v) { r.SetEnabled(TV::ReadBool(v)); });
  registry.Register<ParticleSystem>("ParticleSystem")
      .Property("playAtStart",
                [](ParticleSystem& p, const Json& v) { p.SetPlayAtStart(TV::ReadBool(v)); })
      .Property("loop", [](ParticleSystem& p, const Json& v) { p.SetLoop(TV::ReadBool(v)); })
      .Property("duration",
                [](ParticleSystem& p, const Json& v) { p.SetDuration(TV::ReadFloat(v)); })
      .Property("spawnColor",
                [](ParticleSystem& p, const Json& v) { p.SetSpawnColor(TV::ReadColor(v)); })
      .Property("spawnSize",
                [](ParticleSystem& p, const Json& v) { p.SetSpawnSize(TV::ReadFloat(v)); });
}

}  // namespace eng
