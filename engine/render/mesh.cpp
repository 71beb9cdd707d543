/*
 * Checks, joins and builds triangle meshes and keeps a table of shared meshes by name. Three
 * indices make a triangle, and each must point into the vertex list; ClosedWinding checks this
 * through Valid before it indexes anything. The table is built with its Box on first use.
 * Registering a name again replaces the entry, while holders of the old pointer keep their mesh.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>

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
  // Indices shift past the vertices already here: joined to a mesh of 8, index 0 becomes 8.
  for (std::uint32_t i : other.triangles) triangles.push_back(base + i);
}

namespace {

std::uint64_t EdgeKey(std::uint32_t from, std::uint32_t to) {
  return std::uint64_t(from) << 32 | to;
}

// Finds the triangle that stands for a whole part, halving the path on the way so later lookups
// are short.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

// Gives 1 or -1 when every part is closed and all wind the same way, else 0. Shared edges join
// triangles into parts, then each part's volume gives its sign.
int Mesh::ClosedWinding() const {
  if (!Valid() || triangles.empty()) return 0;
  const std::size_t count = triangleCount();
  // Each directed edge once, and its reverse once: then the triangle of the
  // reverse is the neighbour across it.
  std::unordered_map<std::uint64_t, std::size_t> edges;
  edges.reserve(triangles.size());
  for (std::size_t t = 0; t < count; ++t) {
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t a = triangles[t * 3 + e], b = triangles[t * 3 + (e + 1) % 3];
      // A directed edge met twice means neighbours wound against each other, or more than two
      // triangles on one edge.
      if (a == b || !edges.emplace(EdgeKey(a, b), t).second) return 0;
    }
  }
  std::vector<std::size_t> parent(count);
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  for (const auto& [key, t] : edges) {
    // Swapping the halves of the key gives the reverse edge; without one the surface is open
    // there.
    const auto reverse = edges.find(key << 32 | key >> 32);
    if (reverse == edges.end()) return 0;
    parent[Root(parent, t)] = Root(parent, reverse->second);
  }
  // The signed volume of each closed part tells which way its triangles wind.
  std::unordered_map<std::size_t, double> volume;
  for (std::size_t t = 0; t < count; ++t) {
    const Vector3 &a = vertices[triangles[t * 3]], &b = vertices[triangles[t * 3 + 1]],
                  &c = vertices[triangles[t * 3 + 2]];
    // Adds up six times the signed volume: in the unit Box each of 12 triangles gives 0.5, so the
    // sum is 6 and the winding 1.
    volume[Root(parent, t)] += double(Vector3::Dot(a, Vector3::Cross(b, c)));
  }
  int winding = 0;
  for (const auto& [part, v] : volume) {
    const int sign = v > 1e-9 ? 1 : v < -1e-9 ? -1 : 0;
    if (sign == 0 || (winding != 0 && sign != winding)) return 0;
    winding = sign;
  }
  return winding;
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
