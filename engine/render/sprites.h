#pragma once
// Sprite pictures by name: "UIImg/32x32-r" is the PNG file
// <sprite folder>/UIImg/32x32-r.png (default folder <asset folder>/sprites).
// Pictures are loaded once and kept; a name without a file is remembered as
// missing (logged once) and drawn by the UI as a flat tinted rectangle.
#include <string>
#include <string_view>

#include "engine/render/image_codec.h"
#include "engine/render/painter.h"

namespace eng {

class Sprites {
 public:
  // The RGBA picture, or null when the sprite has no readable file.
  static const Image* Get(std::string_view name);
  // Where the texels of each row of the picture show (SpriteRows::Of of
  // what Get gives), or null when the sprite has no picture.
  static const SpriteRows* Rows(std::string_view name);
  // True when the sprite has a picture and every texel of it is opaque.
  static bool Opaque(std::string_view name);
  // Empty goes back to the default folder; forgets the cache.
  static void SetFolder(std::string folder);
  static std::string Folder();
  static void ClearCache();
  // Changes whenever the cache is forgotten: a picture Get gave may have
  // been replaced since.
  static unsigned long long generation();
};

}  // namespace eng
