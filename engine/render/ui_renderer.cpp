#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/math/matrix4.h"
#include "engine/render/glyph_cache.h"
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

Color FromBytes(const ColorBytes& c) {
  return Color::FromBytes(c[0], c[1], c[2], c[3]);
}

// Local (rect) space to screen pixels for one graphic.
struct Placement {
  Matrix4 toScreen;
  bool axisAligned = true;  // no rotation: rects stay rects
  Vector2 origin;           // screen point of the local origin
  Vector2 scale{1, 1};
  Vector3 position, worldScale;  // as the transform gave them
  Quaternion rotation;

  explicit Placement(const Transform& t) {
    const Quaternion r = rotation = t.rotation();
    const Vector3 s = worldScale = t.worldScale();
    const Vector3 p = position = t.position();
    toScreen = Matrix4::FromPlacement(p, r, s);
    axisAligned = std::fabs(r.x) < 1e-6f && std::fabs(r.y) < 1e-6f && std::fabs(r.z) < 1e-6f;
    origin = {p.x, p.y};
    scale = {s.x, s.y};
  }
  Vector2 Map(Vector3 local) const {
    if (axisAligned) return {origin.x + local.x * scale.x, origin.y + local.y * scale.y};
    const Vector3 w = toScreen.ApplyToPoint(local);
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

void DrawMesh(Painter& painter, const UiGraphic& graphic, const UiMesh& mesh, const Image* sprite,
              const SpriteRows* rows) {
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
        painter.DrawSprite(rect, *sprite, {lo.uv.x, lo.uv.y, hi.uv.x, hi.uv.y}, FromBytes(lo.color),
                           rows);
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

// The glyphs of a text that may reach the painter's clip (a long text mostly
// lies outside it): whole lines above or below it and glyphs left or right of
// it are skipped by binary search. Without a plain placement (rotated or
// mirrored) every glyph is a candidate.
template <class Visit>
void ForVisibleGlyphs(const TextLayout& layout, const Placement& place, PixelRect clip,
                      float margin, Visit&& visit) {
  const auto& lines = layout.lines;
  if (!place.axisAligned || !(place.scale.x > 0) || !(place.scale.y > 0)) {
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) visit(layout.glyphs[i]);
    return;
  }
  // The clip in the text's local space, widened by a glyph's reach.
  const float reach = margin + float(layout.fontSize) + layout.lineHeight;
  const float xLo = (clip.xMin - place.origin.x) / place.scale.x - reach;
  const float xHi = (clip.xMax - place.origin.x) / place.scale.x + reach;
  const float yLo = (clip.yMin - place.origin.y) / place.scale.y - reach;
  const float yHi = (clip.yMax - place.origin.y) / place.scale.y + reach;
  // Baselines fall line by line.
  auto line = std::partition_point(lines.begin(), lines.end(),
                                   [yHi](const TextLine& l) { return l.baseline > yHi; });
  for (; line != lines.end() && line->baseline >= yLo; ++line) {
    const auto begin = layout.glyphs.begin() + std::ptrdiff_t(line->firstGlyph);
    const auto end = begin + std::ptrdiff_t(line->glyphCount);
    // Pens advance left to right along a line.
    auto g =
        std::partition_point(begin, end, [xLo](const PlacedGlyph& p) { return p.pen.x < xLo; });
    for (; g != end && g->pen.x <= xHi; ++g) visit(*g);
  }
}

// The glyphs of a text at an offset (pixels) in one colour.
void DrawGlyphs(Painter& painter, const TextLayout& layout, const Placement& place, Vector2 offset,
                Color colour) {
  Font& font = Font::Default();
  const bool unscaled = place.scale.x == 1 && place.scale.y == 1;
  const float margin = std::max(std::fabs(offset.x), std::fabs(offset.y));
  ForVisibleGlyphs(layout, place, painter.clip(), margin, [&](const PlacedGlyph& g) {
    if (g.glyphIndex == 0) return;
    const GlyphBitmap& bitmap = font.Render(g.glyphIndex, layout.fontSize);
    if (bitmap.coverage.empty()) return;
    // Top-left corner of the bitmap in the rect's local space, y up.
    const Vector2 corner = place.Map({g.pen.x + bitmap.left, g.pen.y + bitmap.top, 0});
    if (unscaled) {
      // Whole pixels keep glyphs crisp: the bitmap's top row sits just below `corner`.
      const int left = int(std::lround(corner.x + offset.x));
      const int top = int(std::lround(corner.y + offset.y)) - 1;
      painter.DrawMask(left, top, bitmap.width, bitmap.height, bitmap.coverage.data(), bitmap.width,
                       colour);
      return;
    }
    const float w = bitmap.width * place.scale.x, h = bitmap.height * place.scale.y;
    const PixelRect rect{corner.x + offset.x, corner.y + offset.y - h, corner.x + offset.x + w,
                         corner.y + offset.y};
    painter.DrawMaskScaled(rect, bitmap.width, bitmap.height, bitmap.coverage.data(), bitmap.width,
                           colour);
  });
}

// An opaque outline of an unscaled text: each glyph's eight copies as one
// merged mask (the same pixels as eight blends, to rounding).
void DrawMergedOutline(Painter& painter, const TextLayout& layout, const Placement& place, float d,
                       Color outline, OutlineGlyphCache& cache) {
  Font& font = Font::Default();
  const Vector2 offsets[] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {0, d}, {d, d}};
  ForVisibleGlyphs(layout, place, painter.clip(), d, [&](const PlacedGlyph& g) {
    if (g.glyphIndex == 0) return;
    const GlyphBitmap& bitmap = font.Render(g.glyphIndex, layout.fontSize);
    if (bitmap.coverage.empty()) return;
    const Vector2 corner = place.Map({g.pen.x + bitmap.left, g.pen.y + bitmap.top, 0});
    // Where each copy would land, rounded as DrawGlyphs rounds it.
    const int left = int(std::lround(corner.x)), top = int(std::lround(corner.y)) - 1;
    OutlineGlyphCache::Offsets at;
    for (std::size_t i = 0; i < at.size(); ++i) {
      at[i] = {int(std::lround(corner.x + offsets[i].x)) - left,
               int(std::lround(corner.y + offsets[i].y)) - 1 - top};
    }
    const OutlineGlyphCache::Mask& mask = cache.Get(g.glyphIndex, layout.fontSize, bitmap, at);
    painter.DrawMask(left + mask.left, top + mask.top, mask.width, mask.height,
                     mask.coverage.data(), mask.width, outline);
  });
}

// A translucent outline of an unscaled text and the text over it in one go:
// the outline's eight copies offset by offset, glyph by glyph, then the
// glyphs, the same pixels as DrawGlyphs for each offset and then for the
// text (nine passes over the same pixels), each pixel loaded and stored once.
void DrawOutlinedText(Painter& painter, const TextLayout& layout, const Placement& place, float d,
                      Color outline, Color colour, OutlinedTextPlan& kept) {
  Font& font = Font::Default();
  static thread_local std::vector<Vector2> corners;
  static thread_local std::vector<Painter::MaskLayer> glyphs, copies;
  static thread_local std::vector<int> key;
  corners.clear();
  key.clear();
  glyphs.clear();
  copies.clear();
  ForVisibleGlyphs(layout, place, painter.clip(), d, [&](const PlacedGlyph& g) {
    if (g.glyphIndex == 0) return;
    const GlyphBitmap& bitmap = font.Render(g.glyphIndex, layout.fontSize);
    if (bitmap.coverage.empty()) return;
    const Vector2 corner = place.Map({g.pen.x + bitmap.left, g.pen.y + bitmap.top, 0});
    corners.push_back(corner);
    key.push_back(int(g.glyphIndex));
    // Rounded as DrawGlyphs rounds it.
    glyphs.push_back({int(std::lround(corner.x)), int(std::lround(corner.y)) - 1, bitmap.width,
                      bitmap.height, bitmap.coverage.data(), bitmap.width});
  });
  const Vector2 offsets[] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {0, d}, {d, d}};
  for (Vector2 o : offsets) {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      Painter::MaskLayer copy = glyphs[i];
      copy.left = int(std::lround(corners[i].x + o.x));
      copy.top = int(std::lround(corners[i].y + o.y)) - 1;
      copies.push_back(copy);
    }
  }
  const Painter::MaskPass passes[] = {{copies.data(), copies.size(), outline},
                                      {glyphs.data(), glyphs.size(), colour}};
  if (glyphs.empty()) return;
  // The masks, placed from the first glyph's corner, and the colours.
  const int left = glyphs[0].left, top = glyphs[0].top;
  key.push_back(layout.fontSize);
  for (const auto* list : {&glyphs, &copies}) {
    key.push_back(int(list->size()));
    for (const Painter::MaskLayer& m : *list) {
      key.insert(key.end(), {m.left - left, m.top - top, m.width, m.height, m.pitch});
      const auto at = reinterpret_cast<std::uintptr_t>(m.coverage);
      key.insert(key.end(), {int(at & 0xFFFFFFFFu), int(at >> 32)});
    }
  }
  for (Color c : {outline, colour}) {
    const auto bytes = c.ToBytes();
    key.insert(key.end(), bytes.begin(), bytes.end());
  }
  if (kept.key == key) {
    kept.alike = std::min(kept.alike + 1, OutlinedTextPlan::kAlikeBeforePlanning);
    if (!kept.planned && kept.alike == OutlinedTextPlan::kAlikeBeforePlanning) {
      int x = 0, y = 0;
      kept.planned = painter.PlanMaskPasses(passes, 2, kept.plan, x, y);
      kept.dx = x - left;
      kept.dy = y - top;
    }
    if (kept.planned && painter.DrawMaskPlan(kept.plan, left + kept.dx, top + kept.dy)) {
      kept.seenPlanned = true;
      kept.seenLeft = left + kept.dx;
      kept.seenBottom = top + kept.dy;
      return;
    }
  } else {
    kept.key = key;
    kept.planned = false;
    kept.alike = 0;
  }
  painter.DrawMaskPasses(passes, 2);
}

void DrawText(Painter& painter, const UiText& text, OutlineGlyphCache& outlines,
              std::unordered_map<const UiText*, OutlinedTextPlan>& plans, long long draw) {
  const TextLayout& layout = text.layout();
  if (layout.glyphs.empty()) return;
  const Placement place(text.transform());
  const Color colour = text.color();
  if (text.outlineWidth() > 0) {
    // The outline: the glyphs shifted every way, under the glyphs themselves.
    Color outline = text.outlineColor();
    outline.a *= colour.a;
    const float d = text.outlineWidth();
    const bool unscaled = place.scale.x == 1 && place.scale.y == 1;
    if (unscaled && outline.ToBytes()[3] == 255) {
      DrawMergedOutline(painter, layout, place, d, outline, outlines);
    } else if (unscaled) {
      OutlinedTextPlan& kept = plans[&text];
      kept.drawn = draw;
      const PixelRect clip = painter.clip();
      const Vector3 &at = place.position, &size = place.worldScale;
      const Quaternion& turn = place.rotation;
      const OutlinedTextPlan::Seen seen{
          text.layoutSerial(),
          {at.x,      at.y,      at.z,      turn.x,    turn.y,    turn.z,    turn.w,  size.x,
           size.y,    size.z,    clip.xMin, clip.yMin, clip.xMax, clip.yMax, d,       outline.r,
           outline.g, outline.b, outline.a, colour.r,  colour.g,  colour.b,  colour.a}};
      if (kept.seenPlanned && std::memcmp(&kept.seen, &seen, sizeof seen) == 0 &&
          painter.DrawMaskPlan(kept.plan, kept.seenLeft, kept.seenBottom)) {
        return;
      }
      kept.seen = seen;
      kept.seenPlanned = false;
      DrawOutlinedText(painter, layout, place, d, outline, colour, kept);
      return;
    } else {
      const Vector2 offsets[] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0},
                                 {d, 0},   {-d, d}, {0, d},  {d, d}};
      for (Vector2 o : offsets) DrawGlyphs(painter, layout, place, o, outline);
    }
  }
  DrawGlyphs(painter, layout, place, {0, 0}, colour);
}

}  // namespace

namespace {

// True when `g` alone paints every pixel of the target opaquely: an image of
// one opaque rectangle (flat, or an all-opaque sprite untinted in alpha)
// covering the whole target.
bool CoversTargetOpaquely(UiGraphic& g, const FrameBuffer& target) {
  const auto* image = dynamic_cast<const UiImage*>(&g);
  if (!image) return false;
  // A mask above it may keep it from covering the screen.
  if (UiMask::ClipOf(g.object())) return false;
  const UiMesh& mesh = g.mesh();
  if (mesh.vertices().size() != 4 || !IsPlainQuad(mesh, 0)) return false;
  const ColorBytes colour = mesh.vertices()[0].color;
  if (colour[3] != 255) return false;
  if (Sprites::Get(image->sprite()) && !Sprites::Opaque(image->sprite())) return false;
  const Placement place(g.transform());
  if (!place.axisAligned) return false;
  const Vector2 a = place.Map(mesh.vertices()[0].position);
  const Vector2 c = place.Map(mesh.vertices()[2].position);
  // Pixel centres inside [min, max) are painted.
  return std::min(a.x, c.x) <= 0.5f && std::min(a.y, c.y) <= 0.5f &&
         std::max(a.x, c.x) > target.width() - 0.5f && std::max(a.y, c.y) > target.height() - 0.5f;
}

}  // namespace

namespace {

// Appends the bytes of plain values to a key.
struct InputKey {
  std::vector<std::uint8_t>& bytes;

  template <class T>
  void Put(const T& value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  }
  void PutColor(Color c) { Put(c.r), Put(c.g), Put(c.b), Put(c.a); }
  void PutVector(Vector3 v) { Put(v.x), Put(v.y), Put(v.z); }
  void PutPlace(const Transform& t) {
    PutVector(t.position());
    const Quaternion r = t.rotation();
    Put(r.x), Put(r.y), Put(r.z), Put(r.w);
    PutVector(t.worldScale());
  }
};

// What a graphic is drawn with, found once a frame.
struct Drawn {
  UiGraphic* graphic;
  UiText* text;            // null for meshes
  const Image* sprite;     // the image's sprite, if any
  const SpriteRows* rows;  // where the sprite's texels show
  std::optional<RectF> clip;
};

}  // namespace

void UiRenderer::Draw(const Scene& scene, FrameBuffer& target, std::optional<Rgba8> clearFirst) {
  Painter painter(target);
  const std::string& fontPath = Font::Default().path();
  outlines_.ForgetIfFontChanged(fontPath);
  if (fontPath != textPlansFont_) {
    textPlans_.clear();
    textPlansFont_ = fontPath;
  }
  ++draws_;
  std::vector<UiGraphic*> graphics;
  std::vector<Drawn> drawn;
  std::size_t firstCanvas = 0;  // graphics of the first canvas
  bool anyCanvas = false;
  for (UiCanvas* canvas : UiCanvas::All(scene)) {
    graphics.clear();
    canvas->CollectGraphics(graphics);
    if (!anyCanvas) firstCanvas = graphics.size();
    anyCanvas = true;
    for (UiGraphic* g : graphics) {
      Drawn d{g, dynamic_cast<UiText*>(g), nullptr, nullptr, UiMask::ClipOf(g->object())};
      if (auto* image = dynamic_cast<UiImage*>(g)) {
        d.sprite = Sprites::Get(image->sprite());
        d.rows = Sprites::Rows(image->sprite());
      }
      drawn.push_back(d);
    }
  }
  if (!clearFirst) {
    lastInputs_.clear();
    keptValid_ = false;
  }
  // Everything the cleared picture is made from, to tell an unchanged frame.
  std::vector<std::uint8_t> inputs;
  if (clearFirst) {
    InputKey key{inputs};
    key.Put(target.width()), key.Put(target.height()), key.Put(*clearFirst);
    key.Put(Sprites::generation()), key.Put(fontPath.size());
    inputs.insert(inputs.end(), fontPath.begin(), fontPath.end());
    key.Put(firstCanvas), key.Put(drawn.size());
    for (const Drawn& d : drawn) {
      key.Put(d.clip.has_value());
      if (d.clip)
        key.Put(d.clip->xMin()), key.Put(d.clip->yMin()), key.Put(d.clip->xMax()),
            key.Put(d.clip->yMax());
      key.PutPlace(d.graphic->transform());
      if (d.text) {
        key.Put(d.text->layoutSerial());
        key.PutColor(d.text->color()), key.PutColor(d.text->outlineColor());
        key.Put(d.text->outlineWidth());
        continue;
      }
      key.Put(d.sprite);
      const UiMesh& mesh = d.graphic->mesh();
      key.Put(mesh.vertices().size()), key.Put(mesh.indices().size());
      for (const UiVertex& v : mesh.vertices()) {
        key.PutVector(v.position), key.Put(v.color), key.Put(v.uv.x), key.Put(v.uv.y);
      }
      const auto* idx = reinterpret_cast<const std::uint8_t*>(mesh.indices().data());
      inputs.insert(inputs.end(), idx, idx + mesh.indices().size() * sizeof(std::uint32_t));
    }
    if (keptValid_ && inputs == lastInputs_ && kept_.width() == target.width() &&
        kept_.height() == target.height()) {
      target.CopyFrom(kept_);
      ++framesReused_;
      return;
    }
  }
  // A clear nobody would see is skipped.
  if (clearFirst && anyCanvas) {
    if (firstCanvas == 0 || !CoversTargetOpaquely(*drawn.front().graphic, target)) {
      target.Clear(*clearFirst);
    }
  }
  for (const Drawn& d : drawn) {
    // Masks above the graphic clip it to their bounds.
    if (d.clip) {
      if (d.clip->width <= 0 || d.clip->height <= 0) continue;
      painter.SetClip({d.clip->xMin(), d.clip->yMin(), d.clip->xMax(), d.clip->yMax()});
    } else {
      painter.ResetClip();
    }
    if (d.text) {
      DrawText(painter, *d.text, outlines_, textPlans_, draws_);
      continue;
    }
    DrawMesh(painter, *d.graphic, d.graphic->mesh(), d.sprite, d.rows);
  }
  painter.ResetClip();
  // Plans of texts no longer drawn are dropped.
  std::erase_if(textPlans_, [&](const auto& entry) { return entry.second.drawn != draws_; });
  if (clearFirst && !anyCanvas) target.Clear(*clearFirst);
  if (clearFirst) {
    if (inputs == lastInputs_) {
      kept_.CopyFrom(target);
      keptValid_ = true;
    } else {
      keptValid_ = false;
      lastInputs_.swap(inputs);
    }
  }
}

}  // namespace eng
