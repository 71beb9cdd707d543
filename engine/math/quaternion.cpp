#include "engine/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace eng {
namespace {

// Work is done in double so that read-backs and compositions of float inputs keep
// full float precision.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kToRad = kPiD / 180.0;
constexpr double kToDeg = 180.0 / kPiD;

struct QuatD {
  double x, y, z, w;
};

struct Vec3D {
  double x, y, z;
};

QuatD ToD(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}

Quaternion ToF(QuatD q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
          static_cast<float>(q.w)};
}

QuatD Mul(QuatD a, QuatD b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

double NormD(QuatD q) {
  return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

QuatD NormalizeD(QuatD q) {
  const double n = NormD(q);
  if (n < 1e-12) return {0, 0, 0, 1};
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vec3D ToD(Vector3 v) {
  return {v.x, v.y, v.z};
}
double DotD(Vec3D a, Vec3D b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3D CrossD(Vec3D a, Vec3D b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double LenD(Vec3D v) {
  return std::sqrt(DotD(v, v));
}
Vec3D ScaleD(Vec3D v, double s) {
  return {v.x * s, v.y * s, v.z * s};
}

// Rotation matrix m[row][col] of a unit quaternion.
struct Mat3D {
  double m[3][3];
};

Mat3D ToMatrix(QuatD q) {
  const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat3D r;
  r.m[0][0] = 1 - 2 * (yy + zz);
  r.m[0][1] = 2 * (xy - wz);
  r.m[0][2] = 2 * (xz + wy);
  r.m[1][0] = 2 * (xy + wz);
  r.m[1][1] = 1 - 2 * (xx + zz);
  r.m[1][2] = 2 * (yz - wx);
  r.m[2][0] = 2 * (xz - wy);
  r.m[2][1] = 2 * (yz + wx);
  r.m[2][2] = 1 - 2 * (xx + yy);
  return r;
}

// Quaternion of an orthonormal rotation matrix (determinant +1).
QuatD FromMatrix(const Mat3D& r) {
  const auto& m = r.m;
  const double trace = m[0][0] + m[1][1] + m[2][2];
  QuatD q;
  if (trace > 0) {
    const double s = std::sqrt(trace + 1.0) * 2;
    q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, s / 4};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
    q = {s / 4, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
  } else if (m[1][1] > m[2][2]) {
    const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
    q = {(m[0][1] + m[1][0]) / s, s / 4, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
  } else {
    const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
    q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, s / 4, (m[1][0] - m[0][1]) / s};
  }
  return NormalizeD(q);
}

// Degrees into [0, 360); values a hair below 360 (rounding of a turn that is really
// 0) read as 0.
float WrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0 - 1e-4) r = 0;
  return static_cast<float>(r);
}

QuatD AxisAngleD(double deg, double ax, double ay, double az) {
  const double h = deg * kToRad * 0.5;
  const double s = std::sin(h);
  return {ax * s, ay * s, az * s, std::cos(h)};
}

// Shortest turn from unit a to unit b.
QuatD FromToD(Vec3D a, Vec3D b) {
  const double d = DotD(a, b);
  if (d < -1.0 + 1e-12) {
    // Opposite: half a turn about an axis perpendicular to a, preferably the one
    // closest to up (then right).
    Vec3D axis{0, 1, 0};
    axis = {axis.x - a.x * a.y, axis.y - a.y * a.y, axis.z - a.z * a.y};
    if (LenD(axis) < 1e-6) axis = {1 - a.x * a.x, -a.y * a.x, -a.z * a.x};
    axis = ScaleD(axis, 1.0 / LenD(axis));
    return {axis.x, axis.y, axis.z, 0};
  }
  const Vec3D c = CrossD(a, b);
  return NormalizeD({c.x, c.y, c.z, 1.0 + d});
}

}  // namespace

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  const QuatD qy = AxisAngleD(ey, 0, 1, 0);
  const QuatD qx = AxisAngleD(ex, 1, 0, 0);
  const QuatD qz = AxisAngleD(ez, 0, 0, 1);
  return ToF(Mul(Mul(qy, qx), qz));
}

Quaternion Quaternion::AboutAxis(float deg, Vector3 axis) {
  Vec3D a = ToD(axis);
  const double len = LenD(a);
  if (len < math::kEpsilon) return Identity();
  a = ScaleD(a, 1.0 / len);
  return ToF(AxisAngleD(deg, a.x, a.y, a.z));
}

Quaternion Quaternion::Turning(Vector3 a, Vector3 b) {
  Vec3D da = ToD(a), db = ToD(b);
  const double la = LenD(da), lb = LenD(db);
  if (la < math::kEpsilon || lb < math::kEpsilon) return Identity();
  return ToF(FromToD(ScaleD(da, 1.0 / la), ScaleD(db, 1.0 / lb)));
}

Quaternion Quaternion::Facing(Vector3 forward, Vector3 up) {
  Vec3D f = ToD(forward);
  const double lf = LenD(f);
  if (lf < math::kEpsilon) return Identity();
  f = ScaleD(f, 1.0 / lf);
  Vec3D u = ToD(up);
  const double lu = LenD(u);
  Vec3D r = lu < math::kEpsilon ? Vec3D{0, 0, 0} : CrossD(ScaleD(u, 1.0 / lu), f);
  const double lr = LenD(r);
  if (lr < 1e-6) return ToF(FromToD({0, 0, 1}, f));
  r = ScaleD(r, 1.0 / lr);
  u = CrossD(f, r);
  Mat3D m;
  m.m[0][0] = r.x, m.m[1][0] = r.y, m.m[2][0] = r.z;
  m.m[0][1] = u.x, m.m[1][1] = u.y, m.m[2][1] = u.z;
  m.m[0][2] = f.x, m.m[1][2] = f.y, m.m[2][2] = f.z;
  return ToF(FromMatrix(m));
}

Quaternion Quaternion::Inverse(Quaternion q) {
  const double n2 = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
  if (n2 < 1e-24) return Identity();
  return ToF({-q.x / n2, -q.y / n2, -q.z / n2, q.w / n2});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // Turn from a to b: conj(a) * b; its angle is 2 atan2(|xyz|, |w|).
  const QuatD ad = NormalizeD(ToD(a)), bd = NormalizeD(ToD(b));
  const QuatD r = Mul({-ad.x, -ad.y, -ad.z, ad.w}, bd);
  const double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return static_cast<float>(2.0 * std::atan2(v, std::fabs(r.w)) * kToDeg);
}

Quaternion Quaternion::LerpUnbounded(Quaternion a, Quaternion b, float t) {
  QuatD ad = ToD(a), bd = ToD(b);
  if (ad.x * bd.x + ad.y * bd.y + ad.z * bd.z + ad.w * bd.w < 0) bd = {-bd.x, -bd.y, -bd.z, -bd.w};
  const QuatD r{ad.x + (bd.x - ad.x) * t, ad.y + (bd.y - ad.y) * t, ad.z + (bd.z - ad.z) * t,
                ad.w + (bd.w - ad.w) * t};
  return ToF(NormalizeD(r));
}

Quaternion Quaternion::Nlerp(Quaternion a, Quaternion b, float t) {
  return LerpUnbounded(a, b, math::ClampUnit(t));
}

Quaternion Quaternion::SlerpUnbounded(Quaternion a, Quaternion b, float t) {
  const QuatD ad = NormalizeD(ToD(a));
  QuatD bd = NormalizeD(ToD(b));
  double c = ad.x * bd.x + ad.y * bd.y + ad.z * bd.z + ad.w * bd.w;
  if (c < 0) {
    bd = {-bd.x, -bd.y, -bd.z, -bd.w};
    c = -c;
  }
  double wa, wb;
  if (c > 1.0 - 1e-9) {
    // Nearly the same orientation: the chord is the arc.
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(std::min(c, 1.0));
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return ToF(NormalizeD({ad.x * wa + bd.x * wb, ad.y * wa + bd.y * wb, ad.z * wa + bd.z * wb,
                         ad.w * wa + bd.w * wb}));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnbounded(a, b, math::ClampUnit(t));
}

Quaternion Quaternion::TurnTowards(Quaternion from, Quaternion to, float maxDeg) {
  const float angle = Angle(from, to);
  if (angle == 0.0f || angle <= maxDeg) return to;
  return SlerpUnbounded(from, to, maxDeg / angle);
}

namespace {

// cos(x) from the two entries of the forward column it scales; robust near +-90.
double CosEulerX(const Mat3D& r) {
  return std::hypot(r.m[0][2], r.m[2][2]);
}

// Below it, the gimbal point: the turns about forward and up share one axis,
// which y takes whole.
constexpr double kGimbalCos = 1e-6;

// CosEulerX as a plain square root: the two squares, their sum and the root
// put it within 2.01 u (u = 2^-53) of the exact value, and std::hypot is
// within one ulp (2u) of it, so the two differ by at most kRootSlack
// relative. Far above the gimbal point (and far from underflow) that decides
// the gimbal test as CosEulerX does.
constexpr double kRootSlack = 0x1p-49;
constexpr double kSureAboveGimbal = kGimbalCos * (1 + 0x1p-30);

// The square-root stand-in for CosEulerX, or 0 when the exact path must
// decide (near or at the gimbal point, or not a number).
double CosEulerXAboveGimbal(const Mat3D& r) {
  const double root = std::sqrt(r.m[0][2] * r.m[0][2] + r.m[2][2] * r.m[2][2]);
  return root >= kSureAboveGimbal && root <= 2.0 ? root : 0.0;
}

double EulerYDegrees(const Mat3D& r, double cx) {
  const auto& m = r.m;
  return (cx < kGimbalCos ? std::atan2(-m[2][0], m[0][0]) : std::atan2(m[0][2], m[2][2])) * kToDeg;
}

// The Euler angles of `q`, the roll only when `withRoll` (else 0): the exact
// path, std::atan2 and std::hypot throughout.
Vector3 ExactEulerOf(const Mat3D& r, bool withRoll) {
  const auto& m = r.m;
  const double cx = CosEulerX(r);
  const double ey = EulerYDegrees(r, cx);
  double ex, ez = 0.0;
  if (cx < kGimbalCos) {
    ex = m[1][2] < 0 ? 90.0 : -90.0;
  } else {
    ex = std::atan2(-m[1][2], cx) * kToDeg;
    if (withRoll) ez = std::atan2(m[1][0], m[1][1]) * kToDeg;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

// The same floats as ExactEulerOf, through the fast atan2 where it is sure.
Vector3 EulerOf(const Quaternion& q, bool withRoll) {
  const Mat3D r = ToMatrix(NormalizeD(ToD(q)));
  const auto& m = r.m;
  const double root = CosEulerXAboveGimbal(r);
  Vector3 e;
  if (root == 0.0 || !math::TryAtan2DegreesWrapped(-m[1][2], root, kRootSlack, e.x)) {
    return ExactEulerOf(r, withRoll);
  }
  e.y = math::Atan2DegreesWrapped(m[0][2], m[2][2]);
  e.z = withRoll ? math::Atan2DegreesWrapped(m[1][0], m[1][1]) : 0.0f;
  return e;
}

}  // namespace

Vector3 Quaternion::ToEuler() const {
  return EulerOf(*this, true);
}

Vector3 Quaternion::ToEulerXY() const {
  return EulerOf(*this, false);
}

float Quaternion::ToEulerY() const {
  const Mat3D r = ToMatrix(NormalizeD(ToD(*this)));
  if (CosEulerXAboveGimbal(r) != 0.0) return math::Atan2DegreesWrapped(r.m[0][2], r.m[2][2]);
  return WrapDegrees(EulerYDegrees(r, CosEulerX(r)));
}

Quaternion Quaternion::Normalized() const {
  const QuatD q = ToD(*this);
  if (NormD(q) < 1e-12) return Identity();
  return ToF(NormalizeD(q));
}

}  // namespace eng
