#include "engine/physics/oriented_box.h"

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"

namespace eng {
namespace {

constexpr float kTouch = 1e-4f;  // world units of slack in every test

float Dot(Vector3 a, Vector3 b) {
  return Vector3::Dot(a, b);
}

float Half(const OrientedBox& b, int i) {
  return i == 0 ? b.half.x : (i == 1 ? b.half.y : b.half.z);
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
  // With rotations held and straight motion, the boxes' gap along each
  // separating axis changes linearly over the step, so the moments they
  // overlap along one axis form an interval; they touch when the intervals of
  // all fifteen axes share a moment in [0, 1].
  const Vector3 move = aMove - bMove;                // a's motion as seen from b
  const Vector3 gap = b.center - (a.center - move);  // b's centre from a's at the start
  float t0 = 0.0f, t1 = 1.0f;
  auto axis = [&](Vector3 l) {
    const float length = l.Length();
    if (length < 1e-5f) return true;  // parallel edges: the face axes decide
    l = l * (1.0f / length);
    float r = kTouch;
    for (int i = 0; i < 3; ++i) {
      r += std::fabs(Dot(a.axes[i], l)) * Half(a, i) + std::fabs(Dot(b.axes[i], l)) * Half(b, i);
    }
    const float p = Dot(gap, l);    // gap along l at t = 0
    const float q = -Dot(move, l);  // its change over the step
    if (std::fabs(q) < 1e-9f) return std::fabs(p) <= r;
    float enter = (-r - p) / q, leave = (r - p) / q;
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    return t0 <= t1;
  };
  for (int i = 0; i < 3; ++i) {
    if (!axis(a.axes[i]) || !axis(b.axes[i])) return false;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!axis(Vector3::Cross(a.axes[i], b.axes[j]))) return false;
    }
  }
  return true;
}

}  // namespace eng
