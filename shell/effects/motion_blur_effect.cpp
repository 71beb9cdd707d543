#include "shell/effects/motion_blur_effect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/scalar.h"

namespace aero::effect {
namespace {

// The blur's blend weight has 7 bits: 128 takes the new frame whole.
constexpr int kWeightOne = 128;

// One channel moved from `old` towards `now` by weight/128 of the difference,
// rounded away from `old` (up: the ceiling, down: the floor), so that each step
// moves it by at least one while they differ: a trail fades out to nothing and
// a still picture comes back whole.
inline std::uint8_t Towards(int old, int now, int weight) {
  const int delta = (now - old) * weight;
  return static_cast<std::uint8_t>(old + ((delta + (delta > 0 ? kWeightOne - 1 : 0)) >> 7));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define AEROLARK_BLUR_WIDE 1
// Towards for 16 channels in 16-bit lanes (see the narrow path below).
__attribute__((target("avx2"), always_inline)) inline __m256i TowardsWide(__m256i now, __m256i old,
                                                                          __m256i w,
                                                                          __m256i roundUp) {
  const __m256i delta = _mm256_mullo_epi16(_mm256_sub_epi16(now, old), w);
  const __m256i up = _mm256_and_si256(_mm256_cmpgt_epi16(delta, _mm256_setzero_si256()), roundUp);
  return _mm256_add_epi16(old, _mm256_srai_epi16(_mm256_add_epi16(delta, up), 7));
}

// The channels before the first 32-byte aligned address of `o` (the aligned
// stores want one), at most `count`.
inline std::size_t HeadBefore(const std::uint8_t* o, std::size_t count) {
  return std::min(count, (32 - reinterpret_cast<std::uintptr_t>(o) % 32) % 32);
}

// 32 channels of `plain` repeated, the first being channel `first` % 4.
__attribute__((target("avx2"))) inline __m256i PlainPattern(const std::uint8_t* plain,
                                                            std::size_t first) {
  alignas(32) std::uint8_t bytes[32];
  for (std::size_t k = 0; k < 32; ++k) bytes[k] = plain[(first + k) % 4];
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// The channels [unlikeFrom, unlikeTo) of a stretch that may differ from the
// plain colour, widened as channels are found.
struct Unlike {
  std::size_t from = SIZE_MAX, to = 0;
  void Mark(std::size_t a, std::size_t b) {
    from = std::min(from, a);
    to = std::max(to, b);
  }
};

// Whether the 32 channels from channel `at` of a row reach a block of
// `touched` (that row's blocks of the output written over since the blur).
inline bool TouchedAt(const std::uint8_t* touched, std::size_t at) {
  constexpr std::size_t kBlock = eng::FrameBuffer::kTouchColumns * 4;
  return (touched[at / kBlock] | touched[(at + 31) / kBlock]) != 0;
}

// The blend over `count` channels (whole pixels) from the first channel of a
// pixel, 32 channels at a time with the same sums as the narrow path lane by
// lane. Each block of the accumulated picture is stored only where it
// changed: a settled picture (a still sky) then leaves its memory clean. The
// output is stored through the caches: the UI, drawn next, blends over parts
// of it and finds them there (stores past the caches made its draw slower by
// more than they saved). With `touched` (the row's blocks written over since
// the output was last this accumulated picture; `at` the first channel's
// place in the row), a settled block is stored to the output only where
// touched. Marks where the new accumulated picture may differ from `plain`
// (4 channels).
__attribute__((target("avx2"))) void BlendStretchWide(const std::uint8_t* f, std::uint8_t* a,
                                                      std::uint8_t* o, std::size_t count,
                                                      int weight, const std::uint8_t* plain,
                                                      Unlike& unlike, const std::uint8_t* touched,
                                                      std::size_t at) {
  const auto one = [&](std::size_t j) {
    a[j] = Towards(a[j], f[j], weight);
    o[j] = a[j];
    if (a[j] != plain[j % 4]) unlike.Mark(j, j + 1);
  };
  const std::size_t head = HeadBefore(o, count);
  std::size_t i = 0;
  for (; i < head; ++i) one(i);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w = _mm256_set1_epi16(static_cast<short>(weight));
  const __m256i roundUp = _mm256_set1_epi16(kWeightOne - 1);
  const __m256i pattern = PlainPattern(plain, head);
  for (; i + 32 <= count; i += 32) {
    const __m256i now = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + i));
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(now, old)) == -1) {
      // Settled (most of a still ground): the blend gives back `old` exactly.
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(old, pattern)) != -1) unlike.Mark(i, i + 32);
      if (!touched || TouchedAt(touched, at + i)) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(o + i), old);
      }
      continue;
    }
    // Unpacking and packing both work within 128-bit halves, so the bytes
    // come back in their places.
    const __m256i low =
        TowardsWide(_mm256_unpacklo_epi8(now, zero), _mm256_unpacklo_epi8(old, zero), w, roundUp);
    const __m256i high =
        TowardsWide(_mm256_unpackhi_epi8(now, zero), _mm256_unpackhi_epi8(old, zero), w, roundUp);
    const __m256i value = _mm256_packus_epi16(low, high);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(value, old)) != -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + i), value);
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(value, pattern)) != -1) unlike.Mark(i, i + 32);
    _mm256_store_si256(reinterpret_cast<__m256i*>(o + i), value);
  }
  for (; i < count; ++i) one(i);
}

// `count` channels (whole pixels) of the plain colour into `o`.
__attribute__((target("avx2"))) void FillStretchWide(std::uint8_t* o, std::size_t count,
                                                     const std::uint8_t* plain) {
  const std::size_t head = HeadBefore(o, count);
  std::size_t i = 0;
  for (; i < head; ++i) o[i] = plain[i % 4];
  const __m256i pattern = PlainPattern(plain, head);
  for (; i + 32 <= count; i += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(o + i), pattern);
  for (; i < count; ++i) o[i] = plain[i % 4];
}

// FillStretchWide over the channels [from, to) of `out` (`o` its first),
// which holds the plain colour there already except in the blocks written
// over since: only those are filled.
__attribute__((target("avx2"))) void FillTouchedWide(const eng::FrameBuffer& out, std::uint8_t* o,
                                                     std::size_t from, std::size_t to,
                                                     const std::uint8_t* plain) {
  constexpr std::size_t kBlock = eng::FrameBuffer::kTouchColumns * 4;
  const std::size_t pitch = out.pitch();
  while (from < to) {
    const std::size_t row = from / pitch, rowStart = row * pitch;
    const std::size_t end = std::min(to, rowStart + pitch) - rowStart;
    const std::uint8_t* touched = out.TouchedBlocks(int(row));
    std::size_t c = from - rowStart;
    while (c < end) {
      std::size_t next = std::min(end, (c / kBlock + 1) * kBlock);
      if (touched[c / kBlock]) {
        while (next < end && touched[next / kBlock]) next = std::min(end, next + kBlock);
        FillStretchWide(o + rowStart + c, next - c, plain);
      }
      c = next;
    }
    from = rowStart + end;
  }
}

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The blend row by row, sparing the parts of rows where both the frame and
// the accumulated picture are known to be one plain colour: there the
// accumulated picture stays as it is and the output is that colour. With
// `outKept`, the output holds the accumulated picture as it is on entry
// except in the blocks it notes as touched, and only what differs is
// written. Leaves in `accum` what is known of it afterwards.
__attribute__((target("avx2"))) void BlendKnownWide(const eng::FrameBuffer& frame,
                                                    eng::FrameBuffer& accum, eng::FrameBuffer& out,
                                                    int weight, bool outKept) {
  const int width = frame.width(), height = frame.height();
  const eng::FrameBuffer::PlainOutside* inFrame = frame.plainOutside();
  const eng::FrameBuffer::PlainOutside* inAccum = accum.plainOutside();
  // The colour the accumulated picture is measured against.
  const eng::Rgba8 colour = inFrame ? inFrame->colour : inAccum ? inAccum->colour : frame.Row(0)[0];
  const bool frameKnown = inFrame != nullptr;
  const bool accumKnown = inAccum && inAccum->colour == colour;
  const std::uint8_t plain[4] = {colour.r, colour.g, colour.b, colour.a};
  const std::uint8_t* f = frame.bytes();
  auto* a = reinterpret_cast<std::uint8_t*>(accum.Row(0));
  auto* o = reinterpret_cast<std::uint8_t*>(out.Row(0));
  std::vector<std::pair<int, int>> unlike(std::size_t(height), {width, 0});
  // Stretch ends are moved out to 64-byte lines of the output where the row
  // allows, so a line is written by one kind of store.
  const auto lineStart = [&](std::size_t channel) -> std::size_t {
    const std::size_t into = reinterpret_cast<std::uintptr_t>(o + channel) % 64;
    return channel >= into ? channel - into : 0;
  };
  const std::size_t pitch = frame.pitch();
  std::size_t done = 0;  // channels of the output written so far
  const auto fill = [&](std::size_t from, std::size_t to) {
    if (outKept) {
      FillTouchedWide(out, o, from, to, plain);
    } else {
      FillStretchWide(o + from, to - from, plain);
    }
  };
  for (int row = 0; row < height; ++row) {
    int lo = 0, hi = width;
    if (frameKnown && accumKnown) {
      const auto [flo, fhi] = inFrame->columns[std::size_t(row)];
      const auto [alo, ahi] = inAccum->columns[std::size_t(row)];
      const bool fEmpty = flo >= fhi, aEmpty = alo >= ahi;
      lo = fEmpty ? alo : aEmpty ? flo : std::min(flo, alo);
      hi = fEmpty ? ahi : aEmpty ? fhi : std::max(fhi, ahi);
      lo = std::clamp(lo, 0, width);
      hi = std::clamp(hi, 0, width);
      if (fEmpty && aEmpty) lo = hi = 0;
    }
    if (lo >= hi) continue;
    const std::size_t rowStart = std::size_t(row) * pitch;
    std::size_t from = std::max(rowStart, lineStart(rowStart + std::size_t(lo) * 4));
    std::size_t to = rowStart + std::size_t(hi) * 4;
    to = std::min(rowStart + pitch, lineStart(to + 63));
    from = std::max(from, done);
    if (from >= to) continue;
    fill(done, from);
    Unlike found;
    BlendStretchWide(f + from, a + from, o + from, to - from, weight, plain, found,
                     outKept ? out.TouchedBlocks(row) : nullptr, from - rowStart);
    if (found.from < found.to) {
      unlike[std::size_t(row)] = {int((from + found.from - rowStart) / 4),
                                  int((from + found.to - rowStart + 3) / 4)};
    }
    done = to;
  }
  fill(done, pitch * std::size_t(height));
  accum.SetPlainOutside(colour, unlike);
}
#endif

// The blur's blend in one pass over the picture: `accum` moves towards the
// frame and the result goes to `out` as well. Rows are stored without
// padding, so the pictures are flat byte arrays.
void BlendInto(const eng::FrameBuffer& frame, eng::FrameBuffer& accum, eng::FrameBuffer& out,
               int weight, bool outKept) {
  if (out.width() != frame.width() || out.height() != frame.height()) {
    out.Resize(frame.width(), frame.height());
  }
  if (frame.empty()) return;
  const std::size_t count = frame.pitch() * static_cast<std::size_t>(frame.height());
  const std::uint8_t* f = frame.bytes();
  auto* a = reinterpret_cast<std::uint8_t*>(accum.Row(0));
  auto* o = reinterpret_cast<std::uint8_t*>(out.Row(0));
#if defined(AEROLARK_BLUR_WIDE)
  if (HasWideVectors()) {
    BlendKnownWide(frame, accum, out, weight, outKept);
    return;
  }
#endif
  (void)outKept;
  accum.ForgetPlainOutside();
  std::size_t i = 0;
#if defined(__SSE2__)
  // 16 channels at a time in 16-bit lanes: |difference x weight| <= 255 x 128,
  // and with the rounding term at most 32767, so nothing overflows.
  const __m128i zero = _mm_setzero_si128();
  const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i roundUp = _mm_set1_epi16(kWeightOne - 1);
  const auto half = [&](__m128i now, __m128i old) {
    const __m128i delta = _mm_mullo_epi16(_mm_sub_epi16(now, old), w);
    const __m128i up = _mm_and_si128(_mm_cmpgt_epi16(delta, zero), roundUp);
    return _mm_add_epi16(old, _mm_srai_epi16(_mm_add_epi16(delta, up), 7));
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + i));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i low = half(_mm_unpacklo_epi8(now, zero), _mm_unpacklo_epi8(old, zero));
    const __m128i high = half(_mm_unpackhi_epi8(now, zero), _mm_unpackhi_epi8(old, zero));
    const __m128i value = _mm_packus_epi16(low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), value);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), value);
  }
#endif
  for (; i < count; ++i) {
    a[i] = Towards(a[i], f[i], weight);
    o[i] = a[i];
  }
}

}  // namespace

MotionBlurEffect::MotionBlurEffect(const MotionBlurEffect& other)
    : CopyableComponent(other), _blurSize(other._blurSize) {}

void MotionBlurEffect::OnActivated() {
  if (!material_) material_.emplace();
  material_->SetFloat(kBlurSizeProperty, _blurSize);
}

void MotionBlurEffect::OnDeactivated() {
  material_.reset();
  eng::TemporaryBuffers::Release(std::move(accumTexture_));
  accumTexture_.reset();
  written_ = 0;
}

void MotionBlurEffect::ProcessImage(const eng::FrameBuffer& source, eng::FrameBuffer& destination) {
  if (!material_) {
    eng::ImageOps::CopyImage(source, destination);
    return;
  }
  if (!accumTexture_ || accumTexture_->width() != source.width() ||
      accumTexture_->height() != source.height()) {
    eng::TemporaryBuffers::Release(std::move(accumTexture_));
    accumTexture_ = eng::TemporaryBuffers::Get(source.width(), source.height());
    eng::ImageOps::CopyImage(source, *accumTexture_);
    written_ = 0;
  }
  // The output of the last frame, if nothing but noted touches came over it
  // since, still holds the accumulated picture: only what differs is written.
  const void* self = static_cast<const eng::ImageEffect*>(this);
  const bool kept = written_ != 0 && destination.WrittenBy(self, written_) &&
                    destination.width() == source.width() &&
                    destination.height() == source.height();
  destination.ForgetWriter();
  const float keep = eng::math::ClampUnit(material_->GetFloat(kBlurSizeProperty));
  BlendInto(source, *accumTexture_, destination,
            static_cast<int>(std::lround((1 - keep) * kWeightOne)), kept);
  written_ = eng::FrameBuffer::NewSerial();
  destination.SetWrittenBy(self, written_);
}

}  // namespace aero::effect
