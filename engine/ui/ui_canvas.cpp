#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace eng {
namespace {

void Collect(const SceneObject& o, const UiCanvas* self, std::vector<UiGraphic*>& out) {
  if (!o.activeInTree()) return;
  if (const UiCanvas* c = o.Get<UiCanvas>(); c && c != self) return;
  // Straight from the component list: a list of them made for each object
  // of the tree, every frame, costs more than the walk itself.
  for (const auto& c : o.components()) {
    if (UiGraphic* g = detail::ComponentAs<UiGraphic>(c.get()); g && g->visible()) out.push_back(g);
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) Collect(*o.child(i), self, out);
}

// Every canvas in existence, in no order.
std::vector<UiCanvas*>& Listed() {
  static std::vector<UiCanvas*> all;
  return all;
}

// The path of sibling places from the root down to `o` (the root's place
// among the scene's roots first).
std::vector<std::size_t> TreePlace(const Scene& scene, const SceneObject& o) {
  std::vector<std::size_t> place;
  const SceneObject* top = &o;
  for (; top->parent(); top = top->parent()) place.push_back(top->siblingIndex());
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    if (scene.root(i) == top) place.push_back(i);
  }
  std::reverse(place.begin(), place.end());
  return place;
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

UiCanvas::UiCanvas() {
  Listed().push_back(this);
}

UiCanvas::UiCanvas(const UiCanvas& other) : CopyableComponent(other) {
  Listed().push_back(this);
}

UiCanvas::~UiCanvas() {
  std::erase(Listed(), this);
}

std::vector<UiCanvas*> UiCanvas::All(const Scene& scene) {
  std::vector<UiCanvas*> out;
  for (UiCanvas* c : Listed()) {
    if (!c->attached() || c->object().scene() != &scene) continue;
    const SceneObject& o = c->object();
    if (!o.activeInTree() || o.destroyRequested() || !c->enabled()) continue;
    out.push_back(c);
  }
  if (out.size() < 2) return out;
  std::vector<std::pair<std::vector<std::size_t>, UiCanvas*>> placed;
  placed.reserve(out.size());
  for (UiCanvas* c : out) placed.emplace_back(TreePlace(scene, c->object()), c);
  // Lexicographic order of the places is the tree's order, a parent first.
  std::sort(placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < placed.size(); ++i) out[i] = placed[i].second;
  return out;
}

}  // namespace eng
