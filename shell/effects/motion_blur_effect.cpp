#include "shell/effects/motion_blur_effect.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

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

// 32 channels at a time, the same sums as the narrow path lane by lane. Each
// block of the accumulated picture is stored only where it changed: a settled
// picture (a still sky) then leaves its memory clean. The output goes to
// memory past the caches: it is written whole, and only the UI reads parts
// of it again. Returns the channels done.
__attribute__((target("avx2"))) std::size_t BlendWide(const std::uint8_t* f, std::uint8_t* a,
                                                      std::uint8_t* o, std::size_t count,
                                                      int weight) {
  std::size_t i = 0;
  // The output's streaming stores want 32-byte aligned addresses: the
  // channels before the first such address go one by one.
  const std::size_t head = (32 - reinterpret_cast<std::uintptr_t>(o) % 32) % 32;
  if (count < head + 32) return 0;
  for (; i < head; ++i) {
    a[i] = Towards(a[i], f[i], weight);
    o[i] = a[i];
  }
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w = _mm256_set1_epi16(static_cast<short>(weight));
  const __m256i roundUp = _mm256_set1_epi16(kWeightOne - 1);
  for (; i + 32 <= count; i += 32) {
    const __m256i now = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + i));
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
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
    _mm256_stream_si256(reinterpret_cast<__m256i*>(o + i), value);
  }
  _mm_sfence();
  return i;
}

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The blur's blend in one pass over the picture: `accum` moves towards the
// frame and the result goes to `out` as well. Rows are stored without
// padding, so the pictures are flat byte arrays.
void BlendInto(const eng::FrameBuffer& frame, eng::FrameBuffer& accum, eng::FrameBuffer& out,
               int weight) {
  if (out.width() != frame.width() || out.height() != frame.height()) {
    out.Resize(frame.width(), frame.height());
  }
  if (frame.empty()) return;
  const std::size_t count = frame.pitch() * static_cast<std::size_t>(frame.height());
  const std::uint8_t* f = frame.bytes();
  auto* a = reinterpret_cast<std::uint8_t*>(accum.Row(0));
  auto* o = reinterpret_cast<std::uint8_t*>(out.Row(0));
  std::size_t i = 0;
#if defined(AEROLARK_BLUR_WIDE)
  if (HasWideVectors()) i = BlendWide(f, a, o, count, weight);
#endif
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
  }
  const float keep = eng::math::ClampUnit(material_->GetFloat(kBlurSizeProperty));
  BlendInto(source, *accumTexture_, destination,
            static_cast<int>(std::lround((1 - keep) * kWeightOne)));
}

}  // namespace aero::effect
