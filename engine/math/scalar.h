// Scalar helpers shared by the whole engine and the game: clamping, easing toward a
// value, angle arithmetic in degrees and the parser for scene object names that carry
// a decimal id.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <string_view>

namespace eng::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
// Small tolerance used by the near-equality and near-zero tests of the math types.
inline constexpr float kEpsilon = 1e-6f;

constexpr float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float ClampUnit(float v) {
  return Clamp(v, 0.0f, 1.0f);
}

// a + (b - a) * t with t clamped to [0, 1]; t >= 1 gives b exactly.
constexpr float Lerp(float a, float b, float t) {
  return t >= 1.0f ? b : a + (b - a) * ClampUnit(t);
}
constexpr float LerpUnbounded(float a, float b, float t) {
  return a + (b - a) * t;
}

// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLinear(float a, float b, float v) {
  if (a == b) return 0.0f;
  return ClampUnit((v - a) / (b - a));
}

// Three-valued sign: -1, 0 or 1 (0 at 0 and for NaN).
constexpr float Sign(float v) {
  return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Steps cur toward target by at most maxDelta; returns target itself (bit for bit)
// once it is within reach.
constexpr float StepTowards(float cur, float target, float maxDelta) {
  const float diff = target - cur;
  if ((diff < 0.0f ? -diff : diff) <= maxDelta) return target;
  return cur + Sign(diff) * maxDelta;
}

// t wrapped into [0, length) for a positive length.
inline float Wrap(float t, float length) {
  const float r = t - std::floor(t / length) * length;
  return (r >= length || r < 0.0f) ? 0.0f : r;
}

// Shortest signed difference target - cur in degrees, in (-180, 180].
inline float AngleDifference(float cur, float target) {
  float d = Wrap(target - cur, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Angle in degrees wrapped into [0, 360).
inline float WrapAngle360(float a) {
  float r = std::fmod(a, 360.0f);
  if (r < 0.0f) r += 360.0f;
  return r >= 360.0f ? 0.0f : r;
}

// True when a and b differ by float rounding only (relative to their size).
inline bool NearlyEqual(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, kEpsilon * 8.0f);
}

// atan2(y, x) in degrees wrapped into [0, 360) as a float, values a hair below
// 360 (from 360 - 1e-4 on) reading as 0: bit for bit the float of
// wrap(std::atan2(y, x) * (180 / pi)) with the double's rounding of each step,
// for about a third of the price. It takes a fast approximation with a proven
// error bound and keeps its answer only when both ends of the bound give the
// same float; otherwise it calls std::atan2.
float Atan2DegreesWrapped(double y, double x);
// atan2(y, x) in degrees as a float, (-180, 180] but for rounding: bit for bit
// static_cast<float>(std::atan2(y, x) * (180 / pi)), the same way.
float Atan2Degrees(double y, double x);
// The same from an x known only within the relative error `xSlack` of the x
// meant (a square root standing for std::hypot): true with `degrees` set when
// the float is the same for every x in that range and for the library's atan2
// of it, false (nothing set) when the caller must take the exact path.
bool TryAtan2DegreesWrapped(double y, double x, double xSlack, float& degrees);

// Parses a whole string as a decimal int: an optional '-', then one or more digits,
// nothing else, within the 32-bit signed range. Anything else (empty, '+', spaces,
// overflow) gives 0.
int ParseDecimalName(std::string_view text);

// A float as the shortest decimal that reads back as it (0.1f as 0.1, not as
// 0.1000000015): a float span of seconds then matches the frames that add up
// to it.
double AsDecimal(float value);

// a + b held at the type's limits instead of overflowing: for arithmetic on
// counts and times that came from outside (a server's most negative count
// minus one stays the most negative).
template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace eng::math
