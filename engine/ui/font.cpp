/*
 * Measures and rasterises glyphs for UI text with FreeType, and falls back to size estimates when
 * no font can be opened. Loading is lazy: the first query that needs the face runs Load, which
 * takes the configured path or asks fontconfig, then opens the file as a stream. Results are
 * cached per pixel size, estimates included, until Unload drops the face and the caches together.
 * The face holds one active pixel size, so a size has to be selected before metrics are read or a
 * glyph is loaded.
 */
#include "engine/ui/font.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng {
namespace {

// A character every Chinese UI text font must have: 中.
constexpr char32_t kChineseProbe = 0x4E2D;

// The font choice read by each Impl when it loads; an empty path leaves the choice to fontconfig.
struct Setting {
  std::string path;
  int faceIndex = 0;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// Keeps cache keys and FreeType requests in 1 to 1024: 0 becomes 1 and 5000 becomes 1024.
int ClampSize(int pixelSize) {
  return std::clamp(pixelSize, 1, 1024);
}

// Size goes in the high 32 bits, the character or glyph index in the low: 0x4E2D at size 16 gives
// 0x1000004E2D. The two kinds of index can collide, which is why they are kept in separate maps.
std::uint64_t Key(std::uint32_t a, int size) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) | a;
}

// Wide characters (CJK and full-width forms) for the estimate without a font.
bool IsWide(char32_t c) {
  return c >= 0x2E80;
}

// The file fontconfig picks for Chinese sans-serif text; false when it has
// none. A private configuration, released after the lookup, leaves no
// fontconfig state behind.
bool FindWithFontconfig(std::string& file, int& index) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return false;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  FcPattern* match = nullptr;
  if (pattern) {
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, kChineseProbe);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    // Both substitutions must come before FcFontMatch, which expects a pattern already completed
    // by the configuration rules and defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
  }
  bool found = false;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name) {
    // The string belongs to the match, so it is copied before the match is destroyed.
    file = reinterpret_cast<const char*>(name);
    int i = 0;
    index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
    found = true;
  }
  if (match) FcPatternDestroy(match);
  FcConfigDestroy(config);
  return found;
}

// FreeType reads the font file through these, a piece at a time, instead of
// mapping it: the pieces of a large CJK font that glyphs touch would
// otherwise stay resident for as long as the font is open.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
  const int fd = static_cast<int>(stream->descriptor.value);
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: 0 when it is in the file
  unsigned long done = 0;
  // pread may return fewer bytes than asked, so it repeats until the count is met. At end of file
  // or on an error it stops, and FreeType sees the failure as a short count.
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

void CloseFontFile(FT_Stream stream) {
  if (stream->descriptor.value >= 0) ::close(static_cast<int>(stream->descriptor.value));
  // Marks the descriptor as closed, so a second call does nothing.
  stream->descriptor.value = -1;
}

// Opens `file` as a stream over `stream`; false when it cannot be read.
bool OpenFontStream(const std::string& file, FT_StreamRec& stream) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    ::close(fd);
    return false;
  }
  stream = FT_StreamRec{};
  stream.size = static_cast<unsigned long>(info.st_size);
  stream.descriptor.value = fd;
  stream.read = ReadFontFile;
  stream.close = CloseFontFile;
  return true;
}

}  // namespace

struct Font::Impl {
  bool tried = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // FreeType keeps a pointer to this record, so it must outlive the face.
  FT_StreamRec stream{};  // the open file the face reads from
  std::string path;
  int currentSize = 0;
  std::unordered_map<std::uint64_t, GlyphInfo> glyphs;
  std::unordered_map<std::uint64_t, GlyphBitmap> bitmaps;
  std::unordered_map<int, LineMetrics> lines;
  GlyphBitmap empty;

  ~Impl() { Unload(); }

  // The face goes before the library that owns it, and closing it also closes the font file.
  // Clearing `tried` lets the next query load again.
  void Unload() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    face = nullptr;
    library = nullptr;
    path.clear();
    currentSize = 0;
    glyphs.clear();
    bitmaps.clear();
    lines.clear();
    tried = false;
  }

  void Load() {
    if (tried) return;
    // Set before the attempt, so a failure is logged once and not repeated on every query.
    tried = true;
    std::string file = TheSetting().path;
    int index = TheSetting().faceIndex;
    if (file.empty() && !FindWithFontconfig(file, index)) {
      Log::Error(
          "UI font not found: fontconfig has no Chinese sans-serif font; text sizes are "
          "estimated");
      return;
    }
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      Log::Error("UI font not loaded: FreeType did not start; text sizes are estimated");
      return;
    }
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    // A face that fails to open closes its stream itself.
    if (!OpenFontStream(file, stream) || FT_Open_Face(library, &args, index, &face) != 0) {
      face = nullptr;
      Log::Error("UI font not loaded: " + file +
                 " is not a readable font; text sizes are estimated");
      return;
    }
    // Set only once the face is open, so the path stays empty after a failure.
    path = file;
    if (FT_Get_Char_Index(face, kChineseProbe) == 0) {
      Log::Error("UI font " + file + " has no Chinese glyphs");
    }
  }

  bool Ready() {
    Load();
    return face != nullptr;
  }

  // Needs an open face. Sizes are clamped to at least 1, so the initial 0 never matches and the
  // first call reaches FreeType.
  bool UseSize(int size) {
    if (currentSize == size) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    currentSize = size;
    return true;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

Font& Font::Default() {
  static Font font;
  return font;
}

void Font::SetPath(std::string path, int faceIndex) {
  TheSetting().path = std::move(path);
  TheSetting().faceIndex = faceIndex;
  // Only the default font is reset, and it reloads on its next query. Bitmap references taken from
  // it earlier end here.
  Default().impl_->Unload();
}

bool Font::available() {
  return impl_->Ready();
}

const std::string& Font::path() {
  impl_->Load();
  return impl_->path;
}

bool Font::HasGlyph(char32_t codepoint) {
  return impl_->Ready() && FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

LineMetrics Font::Line(int pixelSize) {
  const int size = ClampSize(pixelSize);
  Impl& f = *impl_;
  if (auto it = f.lines.find(size); it != f.lines.end()) return it->second;
  LineMetrics m;
  if (f.Ready() && f.UseSize(size)) {
    const FT_Size_Metrics& s = f.face->size->metrics;
    // FreeType gives these in 1/64 pixel, so 1184 is 18.5 pixels. Its descender is negative below
    // the baseline; the sign is flipped to store a positive depth.
    m.ascender = static_cast<float>(s.ascender) / 64.0f;
    m.descender = static_cast<float>(-s.descender) / 64.0f;
    m.lineHeight = static_cast<float>(s.height) / 64.0f;
  } else {
    // At size 20 the estimate is 18 above the baseline, 6 below and a line height of 24.
    m.ascender = size * 0.9f;
    m.descender = size * 0.3f;
    m.lineHeight = size * 1.2f;
  }
  f.lines.emplace(size, m);
  return m;
}

GlyphInfo Font::Glyph(char32_t codepoint, int pixelSize) {
  const int size = ClampSize(pixelSize);
  Impl& f = *impl_;
  const std::uint64_t key = Key(codepoint, size);
  if (auto it = f.glyphs.find(key); it != f.glyphs.end()) return it->second;
  GlyphInfo g;
  if (f.Ready() && f.UseSize(size)) {
    // A character the font lacks gets index 0, and the advance is then that of the font's
    // missing-glyph shape.
    g.glyphIndex = FT_Get_Char_Index(f.face, codepoint);
    if (FT_Load_Glyph(f.face, g.glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      g.advance = static_cast<float>(f.face->glyph->advance.x) / 64.0f;
    }
  } else {
    // At size 20 a wide character advances 20 and any other 10.
    g.advance = IsWide(codepoint) ? static_cast<float>(size) : size * 0.5f;
  }
  f.glyphs.emplace(key, g);
  return g;
}

// The reference stays valid while more glyphs are cached, because unordered_map does not move its
// elements; unloading the font ends it.
const GlyphBitmap& Font::Render(std::uint32_t glyphIndex, int pixelSize) {
  const int size = ClampSize(pixelSize);
  Impl& f = *impl_;
  if (!f.Ready()) return f.empty;
  const std::uint64_t key = Key(glyphIndex, size);
  if (auto it = f.bitmaps.find(key); it != f.bitmaps.end()) return it->second;
  GlyphBitmap out;
  if (f.UseSize(size) && FT_Load_Glyph(f.face, glyphIndex,
                                       FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    const int pitch = std::abs(bm.pitch);
    for (int row = 0; row < out.height; ++row) {
      // A negative pitch stores the rows bottom first.
      const int source = bm.pitch >= 0 ? row : out.height - 1 - row;
      // Source rows may be padded: with width 10 and pitch 12, 10 bytes are copied and 2 skipped,
      // leaving coverage tightly packed.
      std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(source) * pitch, out.width,
                  out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
  }
  // A glyph that failed to render is stored as well, so it is not tried again at this size.
  return f.bitmaps.emplace(key, std::move(out)).first->second;
}

}  // namespace eng
