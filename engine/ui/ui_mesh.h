#pragma once
// Geometry of one UI graphic, in its rect's local space (pixels, origin at the
// pivot): coloured, textured vertices and triangles. Custom graphics fill it when the
// renderer asks for it after a change; custom graphics build their own.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace eng {

using ColorBytes = std::array<std::uint8_t, 4>;  // r, g, b, a

struct UiVertex {
  Vector3 position;
  ColorBytes color{255, 255, 255, 255};
  Vector2 uv;
};

class UiMesh {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  // Returns the new vertex's index.
  std::uint32_t AddVertex(Vector3 position, ColorBytes color, Vector2 uv) {
    vertices_.push_back({position, color, uv});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
  }
  std::uint32_t AddVertex(Vector3 position, Color color, Vector2 uv) {
    return AddVertex(position, color.ToBytes(), uv);
  }
  // Three vertex indices, counter-clockwise as seen on screen.
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
  }
  // A quad from its lower-left and upper-right corners, with the uv corners given.
  void AddQuad(Vector2 min, Vector2 max, ColorBytes color, Vector2 uvMin, Vector2 uvMax) {
    const std::uint32_t a = AddVertex({min.x, min.y, 0}, color, uvMin);
    const std::uint32_t b = AddVertex({max.x, min.y, 0}, color, {uvMax.x, uvMin.y});
    const std::uint32_t c = AddVertex({max.x, max.y, 0}, color, uvMax);
    const std::uint32_t d = AddVertex({min.x, max.y, 0}, color, {uvMin.x, uvMax.y});
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
  }

  // Multiplies every vertex colour by `tint`.
  void Tint(Color tint) {
    for (UiVertex& v : vertices_) {
      const Color c = Color::FromBytes(v.color[0], v.color[1], v.color[2], v.color[3]);
      v.color = (c * tint).ToBytes();
    }
  }

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace eng
