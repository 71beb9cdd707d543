#include "engine/render/ui_renderer.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/math/matrix4.h"
#include "engine/render/painter.h"
#include "engine/render/sprites.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_text.h"

namespace eng {
namespace {

Color FromBytes(const Color32& c) {
  return Color::FromBytes(c[0], c[1], c[2], c[3]);
}

// Local (rect) space to screen pixels for one graphic.
struct Placement {
  Matrix4 toScreen;
  bool axisAligned = true;  // no rotation: rects stay rects
  Vector2 origin;           // screen point of the local origin
  Vector2 scale{1, 1};

  explicit Placement(const Transform& t) {
    const Quaternion r = t.rotation();
    const Vector3 s = t.worldScale();
    const Vector3 p = t.position();
    toScreen = Matrix4::TRS(p, r, s);
    axisAligned = std::fabs(r.x) < 1e-6f && std::fabs(r.y) < 1e-6f && std::fabs(r.z) < 1e-6f;
    origin = {p.x, p.y};
    scale = {s.x, s.y};
  }
  Vector2 Map(Vector3 local) const {
    if (axisAligned) return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
    const Vector3 w = toScreen.MultiplyPoint3x4(local);
    return {w.x, w.y};
  }
};

// True when the four vertices from `first` form an axis-aligned quad in the
// order AddQuad writes them (lower left, lower right, upper right, upper left)
// with two triangles (0, 1, 2) and (0, 2, 3), in one colour.
bool IsPlainQuad(const UiMesh& mesh, std::size_t quad) {
  const auto& v = mesh.vertices();
  const auto& i = mesh.indices();
  const std::size_t b = quad * 4, k = quad * 6;
  if (b + 4 > v.size() || k + 6 > i.size()) return false;
  const std::uint32_t base = static_cast<std::uint32_t>(b);
  if (i[k] != base || i[k + 1] != base + 1 || i[k + 2] != base + 2 || i[k + 3] != base ||
      i[k + 4] != base + 2 || i[k + 5] != base + 3) {
    return false;
  }
  const Vector3 &a = v[b].position, &c = v[b + 2].position;
  return v[b + 1].position.x == c.x && v[b + 1].position.y == a.y && v[b + 3].position.x == a.x &&
         v[b + 3].position.y == c.y && v[b].color == v[b + 1].color &&
         v[b].color == v[b + 2].color && v[b].color == v[b + 3].color && a.x < c.x && a.y < c.y;
}

void DrawMesh(Painter& painter, const UiGraphic& graphic, const UiMesh& mesh, const Image* sprite) {
  const Placement place(graphic.transform());
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  std::size_t firstGeneral = 0;
  // The common case, images and fills: rects drawn directly.
  if (place.axisAligned && v.size() % 4 == 0 && idx.size() == v.size() / 4 * 6) {
    const std::size_t quads = v.size() / 4;
    std::size_t q = 0;
    for (; q < quads && IsPlainQuad(mesh, q); ++q) {
      const UiVertex& lo = v[q * 4];
      const UiVertex& hi = v[q * 4 + 2];
      const Vector2 a = place.Map(lo.position), c = place.Map(hi.position);
      const PixelRect rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x),
                           std::max(a.y, c.y)};
      if (sprite) {
        painter.DrawSprite(rect, *sprite, {lo.uv.x, lo.uv.y, hi.uv.x, hi.uv.y},
                           FromBytes(lo.color));
      } else {
        painter.FillRect(rect, FromBytes(lo.color));
      }
    }
    if (q == quads) return;
    firstGeneral = q * 6;
  }
  for (std::size_t k = firstGeneral; k + 2 < idx.size(); k += 3) {
    if (idx[k] >= v.size() || idx[k + 1] >= v.size() || idx[k + 2] >= v.size()) continue;
    const UiVertex& a = v[idx[k]];
    const UiVertex& b = v[idx[k + 1]];
    const UiVertex& c = v[idx[k + 2]];
    const Vector2 p[3] = {place.Map(a.position), place.Map(b.position), place.Map(c.position)};
    const Color col[3] = {FromBytes(a.color), FromBytes(b.color), FromBytes(c.color)};
    if (sprite) {
      const Vector2 uv[3] = {a.uv, b.uv, c.uv};
      painter.DrawTexturedTriangle(p, col, uv, *sprite);
    } else {
      painter.FillTriangle(p[0], p[1], p[2], col[0], col[1], col[2]);
    }
  }
}

// The glyphs of a text at an offset (pixels) in one colour.
void DrawGlyphs(Painter& painter, const TextLayout& layout, const Placement& place, Vector2 offset,
                Color colour) {
  Font& font = Font::Default();
  const bool unscaled = place.scale.x == 1 && place.scale.y == 1;
  for (const PlacedGlyph& g : layout.glyphs) {
    if (g.glyphIndex == 0) continue;
    const GlyphBitmap& bitmap = font.Render(g.glyphIndex, layout.fontSize);
    if (bitmap.coverage.empty()) continue;
    // Top-left corner of the bitmap in the rect's local space, y up.
    const Vector2 corner = place.Map({g.pen.x + bitmap.left, g.pen.y + bitmap.top, 0});
    if (unscaled) {
      // Whole pixels keep glyphs crisp: the bitmap's top row sits just below `corner`.
      const int left = int(std::lround(corner.x + offset.x));
      const int top = int(std::lround(corner.y + offset.y)) - 1;
      painter.DrawMask(left, top, bitmap.width, bitmap.height, bitmap.coverage.data(), bitmap.width,
                       colour);
      continue;
    }
    const float w = bitmap.width * place.scale.x, h = bitmap.height * place.scale.y;
    const PixelRect rect{corner.x + offset.x, corner.y + offset.y - h, corner.x + offset.x + w,
                         corner.y + offset.y};
    painter.DrawMaskScaled(rect, bitmap.width, bitmap.height, bitmap.coverage.data(), bitmap.width,
                           colour);
  }
}

void DrawText(Painter& painter, const UiText& text) {
  const TextLayout& layout = text.layout();
  if (layout.glyphs.empty()) return;
  const Placement place(text.transform());
  const Color colour = text.color();
  if (text.outlineWidth() > 0) {
    // The outline: the glyphs shifted every way, under the glyphs themselves.
    Color outline = text.outlineColor();
    outline.a *= colour.a;
    const float d = text.outlineWidth();
    const Vector2 offsets[] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0},
                               {d, 0},   {-d, d}, {0, d},  {d, d}};
    for (Vector2 o : offsets) DrawGlyphs(painter, layout, place, o, outline);
  }
  DrawGlyphs(painter, layout, place, {0, 0}, colour);
}

}  // namespace

void UiRenderer::Draw(const Scene& scene, FrameBuffer& target) {
  Painter painter(target);
  std::vector<UiGraphic*> graphics;
  for (UiCanvas* canvas : UiCanvas::All(scene)) {
    graphics.clear();
    canvas->CollectGraphics(graphics);
    for (UiGraphic* g : graphics) {
      // Masks above the graphic clip it to their bounds.
      if (const std::optional<RectF> clip = UiMask::ClipOf(g->object())) {
        if (clip->width <= 0 || clip->height <= 0) continue;
        painter.SetClip({clip->xMin(), clip->yMin(), clip->xMax(), clip->yMax()});
      } else {
        painter.ResetClip();
      }
      if (auto* text = dynamic_cast<UiText*>(g)) {
        DrawText(painter, *text);
        continue;
      }
      const Image* sprite = nullptr;
      if (auto* image = dynamic_cast<UiImage*>(g)) sprite = Sprites::Get(image->sprite());
      DrawMesh(painter, *g, g->mesh(), sprite);
    }
  }
  painter.ResetClip();
}

}  // namespace eng
