#pragma once
// Base of everything drawn on the canvas (texts, images, custom meshes): a
// colour, whether it catches the pointer, and its geometry in its rect's
// local space for the renderer. It is a behaviour, so graphics of the game
// can run routines and per-frame calls. A graphic is drawn and hit only while
// it is enabled and its object is active in the tree; without a rect on its
// object it has no area.
#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/ui_mesh.h"

namespace eng {

class UiRect;

class UiGraphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color color);

  // A colour that multiplies the geometry's colours (white, the default,
  // leaves them): controls dim their graphics with it while they are not
  // interactable (ui_selectable.h). Texts are drawn in their own colour.
  Color tint() const { return tint_; }
  void SetTint(Color tint);

  // Whether the pointer hits it (true by default); a graphic that does not is
  // still drawn.
  bool catchesPointer() const { return catchesPointer_; }
  void SetCatchesPointer(bool on) { catchesPointer_ = on; }

  UiRect* rect() const;
  // Drawn and hit: enabled and active in the tree.
  bool visible() const;
  // A visible raycast target whose rect holds the screen point, inside every
  // mask above it (ui_mask.h).
  bool HitBy(Vector2 screenPoint) const;

  // The geometry, rebuilt first when marked dirty or when the rect's size or
  // pivot changed since the last build.
  const UiMesh& mesh();
  // Asks for a rebuild of the geometry before it is next drawn.
  void MarkGeometryDirty() { dirty_ = true; }

 protected:
  UiGraphic() = default;
  UiGraphic(const UiGraphic& other);
  // Fills the geometry (cleared before the call). The base draws one quad over
  // the rect in the graphic's colour, uv (0, 0) to (1, 1).
  virtual void BuildGeometry(UiMesh& mesh);

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool catchesPointer_ = true;
  bool dirty_ = true;
  const UiRect* builtFor_ = nullptr;
  unsigned builtVersion_ = 0;
  UiMesh mesh_;
};

}  // namespace eng
