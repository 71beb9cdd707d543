#include "engine/render/mesh.h"

#include <map>
#include <string>

namespace eng {

bool Mesh::Valid() const {
  if (triangles.size() % 3 != 0) return false;
  for (std::uint32_t i : triangles) {
    if (i >= vertices.size()) return false;
  }
  return true;
}

void Mesh::Append(const Mesh& other) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (std::uint32_t i : other.triangles) triangles.push_back(base + i);
}

Mesh Mesh::Box(Vector3 c, Vector3 s) {
  const Vector3 h = s * 0.5f;
  Mesh m;
  for (int i = 0; i < 8; ++i) {
    m.vertices.push_back(
        {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
  }
  // Two triangles a face; corners by bit: x = 1, y = 2, z = 4.
  m.triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
  return m;
}

namespace {

std::map<std::string, std::shared_ptr<const Mesh>, std::less<>>& NamedMeshes() {
  static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes = {
      {"Box", std::make_shared<const Mesh>(Mesh::Box({0, 0, 0}, {1, 1, 1}))},
  };
  return meshes;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Named(std::string_view name) {
  auto& meshes = NamedMeshes();
  auto it = meshes.find(name);
  return it == meshes.end() ? nullptr : it->second;
}

void Mesh::Register(std::string name, std::shared_ptr<const Mesh> mesh) {
  NamedMeshes()[std::move(name)] = std::move(mesh);
}

}  // namespace eng
