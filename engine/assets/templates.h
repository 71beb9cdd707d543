#pragma once
// Templates: object trees described in JSON under the template folder
// (default "assets/templates"), loaded by name. A name without "/" is the
// template file named like it ("LoginPanel" -> LoginPanel.json); a name with
// "/" is a path below the folder ("ui/Row" -> ui/Row.json).
//
// Format of one object (every key optional but "name"):
//   { "name": "Row", "tag": "", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "type": "Text", "text": "..." , ... } ],
//     "children": [ { ...same form... } ] }
// Component entries name a type of the ComponentRegistry; the other keys are
// its properties. A missing template, a parse error or an unknown component
// type is logged with the names involved and yields null. A bad value (of a
// property or of the object's own fields) is logged with the template, the
// object and the field (TemplateValue::LogBad) and the default is kept. A
// tree nested deeper than kMaxDepth objects is refused with an error. Only
// regular files are read as templates.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_value.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace eng {

class Templates {
 public:
  // The most levels of objects one template may nest.
  static constexpr int kMaxDepth = 256;

  static void SetFolder(std::string folder);
  static const std::string& Folder();
  static bool Exists(std::string_view name);

  // A copy of the template under `parent` (a root when null), named after the
  // template's root plus "(Clone)", keeping its local placement.
  static SceneObject* Copy(std::string_view name, SceneObject* parent = nullptr);
  static SceneObject* Copy(std::string_view name, Vector3 position, Quaternion rotation,
                           SceneObject* parent = nullptr);
  // Builds a detached tree from JSON (tests and tools); null on error.
  static std::unique_ptr<SceneObject> Build(const Json& description, std::string_view source);
  // Forgets cached files (tests that rewrite templates).
  static void ClearCache();
  // Forgets one cached file: a template copied now and then (a panel) need
  // not stay parsed between its copies.
  static void Forget(std::string_view name);
};

}  // namespace eng
