#pragma once
// An image on the canvas: a sprite (by resource name, drawn by the renderer)
// tinted with the graphic's colour, either simple (stretched over the rect)
// or filled horizontally from the left by a fill amount in [0, 1] (bars and
// cool-down fills). The native size is the sprite's own size in pixels, told
// by the sprite size provider that the renderer installs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/ui_graphic.h"

namespace eng {

enum class ImageType { Simple, FilledHorizontal };

class UiImage : public CopyableComponent<UiImage, UiGraphic> {
 public:
  const char* TypeName() const override { return "Image"; }

  const std::string& sprite() const { return sprite_; }
  // Compares before it copies: an unchanged sprite costs no string.
  void SetSprite(std::string_view name);
  ImageType type() const { return type_; }
  void SetType(ImageType type);
  // Clamped to [0, 1]; a value that is not a number counts as 0.
  float fillFraction() const { return fillFraction_; }
  void SetFillFraction(float amount);

  // Makes the rect as large as the sprite; an unknown sprite (or no
  // provider) is logged and leaves the rect as it is.
  void UseNativeSize();

  // Tells the pixel size of a sprite by name, nullopt when unknown.
  using SpriteSizeProvider = std::function<std::optional<Vector2>(std::string_view)>;
  static void SetSpriteSizeProvider(SpriteSizeProvider provider);

 protected:
  void BuildGeometry(UiMesh& mesh) override;

 private:
  std::string sprite_;
  ImageType type_ = ImageType::Simple;
  float fillFraction_ = 1;
};

}  // namespace eng
