#include "engine/ui/ui_canvas.h"

#include "engine/core/scene.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace eng {
namespace {

void Collect(const SceneObject& o, const UiCanvas* self, std::vector<UiGraphic*>& out) {
  if (!o.activeInTree()) return;
  if (const UiCanvas* c = o.Get<UiCanvas>(); c && c != self) return;
  for (UiGraphic* g : o.GetAll<UiGraphic>()) {
    if (g->visible()) out.push_back(g);
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) Collect(*o.child(i), self, out);
}

void FindCanvases(const SceneObject& o, std::vector<UiCanvas*>& out) {
  if (!o.activeInTree() || o.destroyRequested()) return;
  if (UiCanvas* c = o.Get<UiCanvas>(); c && c->enabled()) out.push_back(c);
  for (std::size_t i = 0; i < o.childCount(); ++i) FindCanvases(*o.child(i), out);
}

}  // namespace

void UiCanvas::Sync() {
  UiRect* r = RectOf(object());
  if (!r) r = object().Add<UiRect>();
  const float w = static_cast<float>(App::ScreenWidth());
  const float h = static_cast<float>(App::ScreenHeight());
  r->SetSize({w, h});
  r->SetPivot({0.5f, 0.5f});
  transform().SetPosition({w * 0.5f, h * 0.5f, 0});
}

void UiCanvas::CollectGraphics(std::vector<UiGraphic*>& out) const {
  Collect(object(), this, out);
}

std::vector<UiCanvas*> UiCanvas::All(const Scene& scene) {
  std::vector<UiCanvas*> out;
  for (std::size_t i = 0; i < scene.rootCount(); ++i) FindCanvases(*scene.root(i), out);
  return out;
}

}  // namespace eng
