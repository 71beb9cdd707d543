/*
 * Holds the sprite name, type and fill of an image and turns them into at most one quad; the
 * setters mark the geometry dirty only on a real change, so repeated calls cost no rebuild.
 */
#include "engine/ui/ui_image.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace eng {
namespace {
UiImage::SpriteSizeProvider& Provider() {
  static UiImage::SpriteSizeProvider provider;
  return provider;
}
}  // namespace

void UiImage::SetSpriteSizeProvider(SpriteSizeProvider provider) {
  Provider() = std::move(provider);
}

void UiImage::SetSprite(std::string_view name) {
  if (name == sprite_) return;
  sprite_.assign(name);
  MarkGeometryDirty();
}

void UiImage::SetType(ImageType type) {
  if (type == type_) return;
  type_ = type;
  MarkGeometryDirty();
}

void UiImage::SetFillFraction(float amount) {
  // NaN fails these comparisons, so it would slip through the clamp and, never equal to itself,
  // mark the geometry dirty on each call.
  if (std::isnan(amount)) amount = 0;
  amount = amount < 0 ? 0 : (amount > 1 ? 1 : amount);
  if (amount == fillFraction_) return;
  fillFraction_ = amount;
  MarkGeometryDirty();
}

void UiImage::UseNativeSize() {
  std::optional<Vector2> size;
  // Calling an empty std::function throws, hence the test first.
  if (Provider()) size = Provider()(sprite_);
  if (!size) {
    Log::Error("native size unknown for sprite \"" + sprite_ + "\" of " + object().name());
    return;
  }
  UiRect* r = rect();
  if (!r) {
    Log::Error("native size: " + object().name() + " has no rect");
    return;
  }
  r->SetSize(*size);
}

void UiImage::BuildGeometry(UiMesh& mesh) {
  const UiRect* r = rect();
  if (!r) return;
  const RectF local = r->localRect();
  if (type_ == ImageType::Simple) {
    mesh.AddQuad(local.min(), local.max(), color().ToBytes(), {0, 0}, {1, 1});
    return;
  }
  if (fillFraction_ <= 0) return;
  // Position and uv shrink together, so the sprite is cut off, not squeezed: at 0.25 a 200 wide
  // rect gives a quad 50 wide with u up to 0.25.
  const Vector2 max{local.x + local.width * fillFraction_, local.yMax()};
  mesh.AddQuad(local.min(), max, color().ToBytes(), {0, 0}, {fillFraction_, 1});
}

}  // namespace eng
