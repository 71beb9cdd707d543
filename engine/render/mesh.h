#pragma once
// Triangle meshes for the 3-D scene: vertices in the object's local space
// (left-handed, +z forward, +y up) and three vertex indices a triangle. The
// built-in shapes keep aircraft, rockets, bullets and props apart on screen.
#include <cstdint>
#include <memory>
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
  // "Box" (unit cube), "Aircraft" (fuselage, wings and tail, about 5 x 1.5 x 4.5),
  // "Rocket" (a slim finned body 1.6 long), "Bullet" (a 0.6 long rod) and
  // "Prop" (a diamond 1.2 high); null for another name. Shared, never changed.
  static std::shared_ptr<const Mesh> Builtin(std::string_view name);
};

}  // namespace eng
