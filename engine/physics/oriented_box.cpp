#include "engine/physics/oriented_box.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"

namespace eng {
namespace {

constexpr float kTouch = 1e-4f;  // world units of slack in every test
constexpr int kMaxSamples = 512;

float Dot(Vector3 a, Vector3 b) {
  return Vector3::Dot(a, b);
}

float MinEdge(const OrientedBox& b) {
  return 2.0f * std::min({b.half.x, b.half.y, b.half.z});
}

float Half(const OrientedBox& b, int i) {
  return i == 0 ? b.half.x : (i == 1 ? b.half.y : b.half.z);
}

// Where on the segment p0 -> p1 (parameter in [0, 1]) a point is inside the
// axis-aligned box of half extents e around the origin; false when nowhere.
bool ClipSegment(Vector3 p0, Vector3 p1, Vector3 e, float& t0, float& t1) {
  t0 = 0.0f;
  t1 = 1.0f;
  const float from[3] = {p0.x, p0.y, p0.z};
  const float to[3] = {p1.x, p1.y, p1.z};
  const float ext[3] = {e.x, e.y, e.z};
  for (int k = 0; k < 3; ++k) {
    const float d = to[k] - from[k];
    if (std::fabs(d) < 1e-12f) {
      if (std::fabs(from[k]) > ext[k]) return false;
      continue;
    }
    float enter = (-ext[k] - from[k]) / d;
    float leave = (ext[k] - from[k]) / d;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

OrientedBox OrientedBox::Make(Vector3 center, const Quaternion& rotation, Vector3 half) {
  OrientedBox b;
  b.center = center;
  b.axes[0] = rotation * Vector3::Right();
  b.axes[1] = rotation * Vector3::Up();
  b.axes[2] = rotation * Vector3::Forward();
  b.half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  return b;
}

Vector3 OrientedBox::BoundsHalf() const {
  Vector3 e;
  for (int i = 0; i < 3; ++i) {
    const Vector3 a = axes[i] * Half(*this, i);
    e.x += std::fabs(a.x);
    e.y += std::fabs(a.y);
    e.z += std::fabs(a.z);
  }
  return e;
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  // a's axes, b's axes, then the nine edge-pair axes; near-parallel edge pairs
  // are covered by the face axes (the small slack keeps them from misfiring).
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(a.axes[i], b.axes[j]);
      ar[i][j] = std::fabs(r[i][j]) + 1e-6f;
    }
  }
  const Vector3 d = b.center - a.center;
  const float t[3] = {Dot(d, a.axes[0]), Dot(d, a.axes[1]), Dot(d, a.axes[2])};
  const float ha[3] = {a.half.x, a.half.y, a.half.z};
  const float hb[3] = {b.half.x, b.half.y, b.half.z};
  for (int i = 0; i < 3; ++i) {
    const float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
    if (std::fabs(t[i]) > ha[i] + rb + kTouch) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
    const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + hb[j] + kTouch) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
      const float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
      const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(tl) > ra + rb + kTouch) return false;
    }
  }
  return true;
}

bool BoxesMeetWhileMoving(const OrientedBox& a, Vector3 aMove, const OrientedBox& b,
                          Vector3 bMove) {
  // Work in b's rest: a moves by the difference of the two displacements.
  const Vector3 move = aMove - bMove;
  const float distance = move.Length();
  if (distance <= kTouch) return BoxesOverlap(a, b);
  // Where along the path a's centre is inside b grown by a's reach along b's
  // axes: outside that, the boxes cannot touch.
  auto local = [&b](Vector3 p) {
    const Vector3 q = p - b.center;
    return Vector3{Dot(q, b.axes[0]), Dot(q, b.axes[1]), Dot(q, b.axes[2])};
  };
  Vector3 grown = b.half;
  float* g[3] = {&grown.x, &grown.y, &grown.z};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 3; ++i) *g[k] += std::fabs(Dot(a.axes[i], b.axes[k])) * Half(a, i);
    *g[k] += kTouch;
  }
  float t0, t1;
  if (!ClipSegment(local(a.center - move), local(a.center), grown, t0, t1)) return false;
  // Samples across that stretch, close enough that neither box slips through
  // the other between two of them.
  const float spacing = std::max(0.9f * (MinEdge(a) + MinEdge(b)), 1e-3f);
  const int steps =
      std::clamp(static_cast<int>(std::ceil(distance * (t1 - t0) / spacing)), 1, kMaxSamples);
  OrientedBox at = a;
  for (int s = 0; s <= steps; ++s) {
    const float t = t0 + (t1 - t0) * static_cast<float>(s) / static_cast<float>(steps);
    at.center = a.center - move * (1.0f - t);
    if (BoxesOverlap(at, b)) return true;
  }
  return false;
}

}  // namespace eng
