#pragma once
// Triangle meshes for the 3-D scene: vertices in the object's local space
// (left-handed, +z forward, +y up) and three vertex indices a triangle.
// Meshes are shared by name: the engine knows the generic "Box"; the game
// registers its own shapes (aircraft, rockets, ...) before templates name them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector3.h"

namespace eng {

struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> triangles;

  std::size_t triangleCount() const { return triangles.size() / 3; }
  // True when every index names a vertex and the index count is a multiple of 3.
  bool Valid() const;
  void Append(const Mesh& other);
  // How the triangles of a closed mesh (every edge shared by exactly two
  // triangles running it in opposite directions, by vertex index) face: +1
  // when the cross product (b - a) x (c - a) of each points out of its closed
  // part, -1 when each points in, 0 when the mesh is not closed or its parts
  // disagree. Only a closed mesh may skip the triangles facing away.
  int ClosedWinding() const;

  // An axis-aligned box.
  static Mesh Box(Vector3 centre, Vector3 size);
  // The mesh registered under `name` ("Box", the unit cube, always is); null
  // for another name. Shared, never changed.
  static std::shared_ptr<const Mesh> Named(std::string_view name);
  // Makes `mesh` known under `name`, replacing an earlier one of that name
  // (renderers that hold the earlier one keep it). Main thread, before the
  // templates that name it are built.
  static void Register(std::string name, std::shared_ptr<const Mesh> mesh);
};

}  // namespace eng
