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

Mesh Diamond(float radius, float halfHeight) {
  Mesh m;
  m.vertices = {{radius, 0, 0},  {-radius, 0, 0},    {0, 0, radius},
                {0, 0, -radius}, {0, halfHeight, 0}, {0, -halfHeight, 0}};
  m.triangles = {4, 0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 5, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3};
  return m;
}

Mesh Aircraft() {
  Mesh m = Mesh::Box({0, 0, 0}, {0.6f, 0.6f, 4.0f});           // fuselage
  m.Append(Mesh::Box({0, 0, 1.9f}, {0.35f, 0.35f, 0.6f}));     // nose
  m.Append(Mesh::Box({0, 0, 0.2f}, {5.0f, 0.1f, 1.2f}));       // wings
  m.Append(Mesh::Box({0, 0.1f, -1.7f}, {2.0f, 0.08f, 0.6f}));  // tailplane
  m.Append(Mesh::Box({0, 0.6f, -1.7f}, {0.08f, 1.0f, 0.7f}));  // fin
  return m;
}

Mesh Rocket() {
  Mesh m = Mesh::Box({0, 0, 0}, {0.2f, 0.2f, 1.6f});
  m.Append(Mesh::Box({0, 0, -0.65f}, {0.6f, 0.04f, 0.3f}));
  m.Append(Mesh::Box({0, 0, -0.65f}, {0.04f, 0.6f, 0.3f}));
  return m;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Builtin(std::string_view name) {
  static const std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes = {
      {"Box", std::make_shared<const Mesh>(Box({0, 0, 0}, {1, 1, 1}))},
      {"Aircraft", std::make_shared<const Mesh>(Aircraft())},
      {"Rocket", std::make_shared<const Mesh>(Rocket())},
      {"Bullet", std::make_shared<const Mesh>(Box({0, 0, 0}, {0.1f, 0.1f, 0.6f}))},
      {"Prop", std::make_shared<const Mesh>(Diamond(0.5f, 0.6f))},
  };
  auto it = meshes.find(name);
  return it == meshes.end() ? nullptr : it->second;
}

}  // namespace eng
