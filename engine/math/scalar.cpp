#include "engine/math/scalar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace eng::math {

int ParseDecimalName(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Accumulate the magnitude; the negative side may reach 2^31.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > limit) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

namespace {

constexpr double kToDeg = 180.0 / 3.14159265358979323846;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kPiD = 0x1.921fb54442d18p+1;
// atan(k / 8) for k = 0..8, as the library's atan gives them (within one ulp).
constexpr double kAtanEighths[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};
// Below it the quotient of the range reduction may lose its relative
// precision (subnormal ranges): the exact path takes it.
constexpr double kSmallestQuotient = 0x1p-900;
// A relative bound on |fast - library| for the fast atan2 below, with room
// to spare (the argument gives under 2^-46, the library's own error
// included).
constexpr double kFastAtanBound = 0x1p-43;

// atan2(y, x) for finite, non-zero y and x, with
//   |result - atan2(y, x)| <= 2^-46 |atan2(y, x)|  (u = 2^-53 below).
// Why: t = min / max in [2^-900, 1] is off by at most u relative, and since
// atan(t) >= t / (1 + t^2) (= t atan'(t)) that moves atan(t) by at most u
// relative. With c = k / 8 the nearest eighth, |t - c| <= 1/16, t - c is
// exact (Sterbenz: c / 2 <= t <= 2c for k >= 1), 1 + tc >= 1 is off by at
// most 2u and the quotient by u more, so v = (t - c) / (1 + tc) has
// |v| <= 1/16 and is off by at most 3u relative, which atan passes on at
// most as it is (atan' <= 1). atan(v) is the alternating series v - v^3/3
// + ... - v^11/11 with a remainder under |v|^13 / 13 <= 2^-48 |v| / 13, and
// its rounding stays under 2.1u |v| (the part after v's 1 is below 1/768
// of the whole, and each of its few roundings is u of that part at most). For k >= 1, atan(t) >=
// atan(c - 1/16) >= atan(c) / 2 and >= |v|, so the table's error (<= 2u atan(c)) and the sum's
// rounding (u) add at most 5u relative: all told under 0.5 * 2^-48 relative. The quadrant steps
// pi/2 - a, pi - a (results >= pi/4) and the sign change at most double it. The library's atan2 is
// within one ulp (2u relative) of the exact value. All of it is far inside kFastAtanBound. The
// quadrant steps are sums with 0 or with pi/2, pi and products with +-1 taken from small tables (x
// + 0 is x, c + -a rounds as c - a), so that no branch hangs on the signs.
constexpr double kSteepStart[2] = {0.0, kHalfPi};
constexpr double kLeftStart[2] = {0.0, kPiD};
constexpr double kFlip[2] = {1.0, -1.0};

double FastAtan2(double y, double x, double t, int steep) {
  const int k = static_cast<int>(t * 8.0 + 0.5);
  const double c = k * 0.125;
  const double v = (t - c) / (1.0 + t * c);
  // v (1 - v^2/3 + v^4/5 - ... - v^10/11), its small part in pairs of terms.
  const double v2 = v * v;
  const double v4 = v2 * v2;
  const double small =
      v2 * ((-1.0 / 3 + v2 * (1.0 / 5)) + v4 * ((-1.0 / 7 + v2 * (1.0 / 9)) + v4 * (-1.0 / 11)));
  const double atanT = kAtanEighths[k] + v * (1.0 + small);
  const double a = kSteepStart[steep] + kFlip[steep] * atanT;
  const int left = std::signbit(x) ? 1 : 0;
  return std::copysign(kLeftStart[left] + kFlip[left] * a, y);
}

// The wrap of radians `a` (|a| <= pi, a little over at most) as the exact
// path does it; fmod by 360 leaves such degrees as they are, and r + 0 is r
// (r is never -0 here). Non-decreasing on each side of 0, except that it
// drops to 0 from 360 - 1e-4 on.
float WrapRadiansToDegrees(double a) {
  double r = a * kToDeg;
  r += 360.0 * static_cast<double>(r < 0);
  r *= static_cast<double>(r < 360.0 - 1e-4);
  return static_cast<float>(r);
}

// The fast atan2 of finite, non-zero y and x and the ends of its bound
// widened by the relative slack of x; false outside that domain.
bool FastAtan2Bounds(double y, double x, double xSlack, double& below, double& above) {
  const double ay = std::fabs(y), ax = std::fabs(x);
  const int steep = ay > ax ? 1 : 0;
  const double lo = ax < ay ? ax : ay;
  const double hi = ax < ay ? ay : ax;
  // Zeros (signed results), infinities and NaN go the exact way.
  if (!(lo > 0) || !(hi <= 1.7976931348623157e308)) return false;
  const double t = lo / hi;
  if (!(t >= kSmallestQuotient)) return false;
  const double a = FastAtan2(y, x, t, steep);
  // An x off by xSlack relative moves atan2 by at most xSlack relative (the
  // same argument as for t). The bound is far below |a|: both ends lie on
  // a's side of 0.
  const double bound = std::fabs(a) * (kFastAtanBound + xSlack);
  below = a - bound;
  above = a + bound;
  return true;
}

float ExactAtan2Degrees(double y, double x) {
  double r = std::fmod(std::atan2(y, x) * kToDeg, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0 - 1e-4) r = 0;
  return static_cast<float>(r);
}

}  // namespace

bool TryAtan2DegreesWrapped(double y, double x, double xSlack, float& degrees) {
  if (y == 0 && x > 0) {
    // Level: atan2(+-0, x > 0) is +-0 exactly, and so are its degrees, their
    // wrap and its float.
    degrees = static_cast<float>(y);
    return true;
  }
  double below = 0, above = 0;
  if (!FastAtan2Bounds(y, x, xSlack, below, above)) return false;
  // The wrap is monotonic on a's side of 0 but for its drop to 0, which the
  // comparison sees.
  const float low = WrapRadiansToDegrees(below);
  if (low != WrapRadiansToDegrees(above)) return false;
  degrees = low;
  return true;
}

float Atan2DegreesWrapped(double y, double x) {
  float degrees = 0;
  if (TryAtan2DegreesWrapped(y, x, 0.0, degrees)) return degrees;
  return ExactAtan2Degrees(y, x);
}

float Atan2Degrees(double y, double x) {
  if (y == 0 && x > 0) return static_cast<float>(y);  // +-0 exactly, as above
  double below = 0, above = 0;
  if (FastAtan2Bounds(y, x, 0.0, below, above)) {
    // The product and the float are monotonic.
    const float low = static_cast<float>(below * kToDeg);
    if (low == static_cast<float>(above * kToDeg)) return low;
  }
  return static_cast<float>(std::atan2(y, x) * kToDeg);
}

double AsDecimal(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double decimal = value;
  if (written.ec != std::errc() || std::from_chars(text, written.ptr, decimal).ec != std::errc()) {
    return value;
  }
  return decimal;
}

}  // namespace eng::math
