#pragma once
// Draws a mesh at its object's placement with a material's colour, while the
// renderer is enabled and its object is active in the tree. Copies of the
// object share the (unchangeable) mesh and get their own material copy.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshRenderer : public CopyableComponent<MeshRenderer> {
 public:
  MeshRenderer() = default;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  // Null draws nothing.
  void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

  // This renderer's own material; changing it changes no other renderer.
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterial(const Material& material) { material_ = material; }

  const char* TypeName() const override { return "MeshRenderer"; }

 private:
  bool enabled_ = true;
  std::shared_ptr<const Mesh> mesh_ = Mesh::Named("Box");
  Material material_;
};

}  // namespace eng
