#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/matrix4.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/particle_system.h"
#include "engine/render/pixel_rows.h"
#include "engine/render/triangle_span.h"

namespace eng {
namespace {

// One light from above, a little from the front; faces lit from either side.
const Vector3 kLight = Vector3{0.35f, 0.85f, -0.4f}.Normalized();
constexpr float kAmbient = 0.35f;

struct View {
  Matrix4 worldToCamera;
  float focalX, focalY;  // pixels per unit of x/z and y/z
  float centreX, centreY;
  float nearZ, farZ;
  int width, height;

  Vector2 Project(Vector3 c) const {
    return {centreX + c.x / c.z * focalX, centreY + c.y / c.z * focalY};
  }
};

struct Target {
  FrameBuffer& frame;
  float* depth;  // 1 / z per pixel, 0 = nothing drawn (z = infinity)
  // Per stored row: the columns this draw has set so far. Inside them pixels
  // and depth are this draw's; outside them they are the background and 0,
  // except where the last draw's columns (stale) are not cleared yet.
  std::vector<std::pair<int, int>>& written;
  // Per stored row, the columns the last draw wrote: those of them outside
  // `written` still hold its pixels. They are cleared only where this draw
  // needs them plain (a row's parts that a solid triangle's row does not
  // cover whole), or at the end of the draw, so columns this draw covers
  // are not cleared first.
  std::vector<std::pair<int, int>>& stale;
  bool clearPixels;  // the stale columns' pixels need clearing too, not only the depth
  std::uint32_t background;
  int width;

  void MarkWritten(int storedRow, int from, int to) {
    auto& [lo, hi] = written[std::size_t(storedRow)];
    lo = std::min(lo, from);
    hi = std::max(hi, to);
  }
  // Clears the stale columns of a stored row within [from, to), which lies
  // outside what this draw wrote.
  void ClearStaleWithin(int storedRow, int from, int to) {
    const auto [lo, hi] = stale[std::size_t(storedRow)];
    ClearColumns(storedRow, std::max(lo, from), std::min(hi, to));
  }
  // Clears every stale column of a stored row outside what this draw wrote:
  // afterwards the whole row outside `written` is the background.
  void ClearStale(int storedRow) {
    auto& [lo, hi] = stale[std::size_t(storedRow)];
    if (lo >= hi) return;
    const auto [from, to] = written[std::size_t(storedRow)];
    if (from >= to) {
      ClearColumns(storedRow, lo, hi);
    } else {
      ClearColumns(storedRow, lo, std::min(hi, from));
      ClearColumns(storedRow, std::max(lo, to), hi);
    }
    lo = width;
    hi = 0;
  }
  void ClearColumns(int storedRow, int from, int to) {
    if (from >= to) return;
    float* depthRow = depth + std::ptrdiff_t(storedRow) * width;
    std::fill(depthRow + from, depthRow + to, 0.0f);
    if (clearPixels) pixels::Fill(frame.Row(storedRow) + from, std::size_t(to - from), background);
  }
};

// Where the processor has wider vectors, the row loop below is also built
// for them and the wider build chosen at load time (same sums, lane by lane).
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define AEROLARK_WIDE_ROWS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef AEROLARK_WIDE_ROWS
#define AEROLARK_WIDE_ROWS
#endif

// What the row loops below need of a triangle, worked out once for all its
// rows: its first corner, two edges from it, 1 / the doubled signed area
// and the corners' 1 / z.
struct RowSetup {
  float ax, ay, e1x, e1y, e2x, e2y, inv, z0, z1, z2;

  RowSetup(const TriangleWeights& weights, const std::array<float, 3>& invZ)
      : ax(weights.p[0].x),
        ay(weights.p[0].y),
        e1x(weights.p[2].x - ax),
        e1y(weights.p[2].y - ay),
        e2x(weights.p[1].x - ax),
        e2y(weights.p[1].y - ay),
        inv(weights.inv),
        z0(invZ[0]),
        z1(invZ[1]),
        z2(invZ[2]) {}
};

// The weights of corners 0, 1, 2 and the 1 / z at the centre of column x:
// the same sums as TriangleWeights::At, term for term. Inlined into the row
// loops so they run several columns at a time.
struct PixelWeights {
  float w0, w1, w2, iz;
};
[[gnu::always_inline]] inline PixelWeights WeightsAt(const RowSetup& s, float dy, int x) {
  const float px = x + 0.5f;
  const float w1 = ((px - s.ax) * s.e1y - dy * s.e1x) * s.inv;
  const float w2 = (s.e2x * dy - s.e2y * (px - s.ax)) * s.inv;
  const float w0 = 1.0f - w1 - w2;
  return {w0, w1, w2, w0 * s.z0 + w1 * s.z1 + w2 * s.z2};
}

// One column of an opaque triangle's row over `depth` and the pixel `old`:
// the per-pixel test and the depth test applied as selects, without
// branches. Writes the column's new depth and pixel.
// With Covered, the column is known to pass the per-pixel test (see
// AllPass) and only the depth test is made.
template <bool Covered>
[[gnu::always_inline]] inline void OpaqueStep(const RowSetup& s, float dy, int x,
                                              std::uint32_t colour, float depth, std::uint32_t old,
                                              float& depthOut, unsigned char* pixelOut) {
  const PixelWeights w = WeightsAt(s, dy, x);
  const int inside = Covered || (int(!(w.w0 < 0)) & int(!(w.w1 < 0)) & int(!(w.w2 < 0)));
  const int pass = inside & int(!(w.iz <= depth));
  depthOut = pass ? w.iz : depth;
  const std::uint32_t keep = std::uint32_t(pass) - 1u;  // all ones where the pixel stays
  const std::uint32_t now = (colour & ~keep) | (old & keep);
  std::memcpy(pixelOut, &now, 4);
}

// One row of an opaque triangle over what was drawn before.
template <bool Covered>
[[gnu::always_inline]] inline void OpaqueRow(const RowSetup& s, float py, int from, int to,
                                             std::uint32_t colour, Rgba8* line, float* depthLine) {
  const RowSetup local = s;  // kept in registers: the stores cannot change it
  const float dy = py - local.ay;
  auto* out = reinterpret_cast<unsigned char*>(line);
  for (int x = from; x < to; ++x) {
    std::uint32_t old;
    std::memcpy(&old, out + std::size_t(x) * 4, 4);
    OpaqueStep<Covered>(local, dy, x, colour, depthLine[x], old, depthLine[x],
                        out + std::size_t(x) * 4);
  }
}
AEROLARK_WIDE_ROWS void RasteriseOpaqueRow(const RowSetup& s, float py, int from, int to,
                                           std::uint32_t colour, Rgba8* line, float* depthLine) {
  OpaqueRow<false>(s, py, from, to, colour, line, depthLine);
}
// RasteriseOpaqueRow on columns known to pass the per-pixel test.
AEROLARK_WIDE_ROWS void RasteriseCoveredOpaqueRow(const RowSetup& s, float py, int from, int to,
                                                  std::uint32_t colour, Rgba8* line,
                                                  float* depthLine) {
  OpaqueRow<true>(s, py, from, to, colour, line, depthLine);
}

// RasteriseOpaqueRow on columns nothing was drawn into yet in this draw: the
// depth there is 0 and the pixels are the background, so both are written
// without being read (the same test against a depth of 0).
AEROLARK_WIDE_ROWS void RasteriseFirstOpaqueRow(const RowSetup& s, float py, int from, int to,
                                                std::uint32_t colour, std::uint32_t background,
                                                Rgba8* line, float* depthLine) {
  const RowSetup local = s;
  const float dy = py - local.ay;
  auto* out = reinterpret_cast<unsigned char*>(line);
  for (int x = from; x < to; ++x) {
    OpaqueStep<false>(local, dy, x, colour, 0.0f, background, depthLine[x],
                      out + std::size_t(x) * 4);
  }
}

// RasteriseFirstOpaqueRow on columns known to pass both tests (see
// AllPass): only the depth is worked out.
AEROLARK_WIDE_ROWS void FillFirstOpaqueRow(const RowSetup& s, float py, int from, int to,
                                           std::uint32_t colour, Rgba8* line, float* depthLine) {
  const RowSetup local = s;
  const float dy = py - local.ay;
  auto* out = reinterpret_cast<unsigned char*>(line);
  for (int x = from; x < to; ++x) {
    depthLine[x] = WeightsAt(local, dy, x).iz;
    std::memcpy(out + std::size_t(x) * 4, &colour, 4);
  }
}

// Whether every column of [from, to) passes the per-pixel test and has a
// 1 / z above 0. Rounding keeps each of w1 and w2 monotonic along a row,
// w0 falling with each of them and 1 / z rising with each weight (the
// corners' 1 / z are not negative), so bounds from the two end columns hold
// for every column between them.
bool AllPass(const RowSetup& s, float py, int from, int to) {
  if (from >= to) return false;
  const float dy = py - s.ay;
  const PixelWeights a = WeightsAt(s, dy, from), b = WeightsAt(s, dy, to - 1);
  const float w1Lo = std::min(a.w1, b.w1), w1Hi = std::max(a.w1, b.w1);
  const float w2Lo = std::min(a.w2, b.w2), w2Hi = std::max(a.w2, b.w2);
  if (!(w1Lo >= 0) || !(w2Lo >= 0)) return false;
  const float w0Lo = 1.0f - w1Hi - w2Hi;
  if (!(w0Lo >= 0)) return false;
  if (!(s.z0 >= 0) || !(s.z1 >= 0) || !(s.z2 >= 0)) return false;
  const float izLo = w0Lo * s.z0 + w1Lo * s.z1 + w2Lo * s.z2;
  return izLo > 0;
}

// Pieces of a row narrower than this are not proved covered.
constexpr int kMinPiece = 32;
// How many times a piece that is not proved covered is halved.
constexpr int kSplits = 4;
// How far in from a narrowed end of a row's span its triangle's edge may lie
// (TriangleWeights::RowSpan keeps a few columns spare).
constexpr int kEdgeReach = 6;

// Hands the columns [from, to) on in pieces: to `covered` those AllPass
// proves covered, to `tested` the others. A halved piece has tighter bounds,
// so in the end only pieces at the triangle's edges are tested.
template <typename CoveredPart, typename TestedPart>
void SplitCovered(const RowSetup& s, float py, int from, int to, int splits, CoveredPart&& covered,
                  TestedPart&& tested) {
  if (to - from >= kMinPiece && AllPass(s, py, from, to)) {
    covered(from, to);
    return;
  }
  if (splits == 0 || to - from < 2 * kMinPiece) {
    tested(from, to);
    return;
  }
  const int mid = ((from + to) / 2) & ~7;  // pieces in whole vectors of columns
  SplitCovered(s, py, from, mid, splits - 1, covered, tested);
  SplitCovered(s, py, mid, to, splits - 1, covered, tested);
}

// SplitCovered for a whole span, first trying its inner part without a few
// columns at either end (where the triangle's edges usually lie).
template <typename CoveredPart, typename TestedPart>
void SplitSpan(const RowSetup& s, float py, int from, int to, CoveredPart&& covered,
               TestedPart&& tested) {
  if (to - from >= 2 * kMinPiece) {
    const int lo = from + kEdgeReach, hi = to - kEdgeReach;
    for (const auto& [a, b] :
         {std::pair{from, to}, std::pair{lo, to}, std::pair{from, hi}, std::pair{lo, hi}}) {
      if (!AllPass(s, py, a, b)) continue;
      if (a > from) tested(from, a);
      covered(a, b);
      if (b < to) tested(b, to);
      return;
    }
  }
  SplitCovered(s, py, from, to, kSplits, covered, tested);
}

// RasteriseFirstOpaqueRow, with the columns proved covered filled without
// the tests.
void RasteriseFirstOpaqueSpan(const RowSetup& s, float py, int from, int to, std::uint32_t colour,
                              std::uint32_t background, Rgba8* line, float* depthLine) {
  SplitSpan(
      s, py, from, to,
      [&](int a, int b) { FillFirstOpaqueRow(s, py, a, b, colour, line, depthLine); },
      [&](int a, int b) {
        RasteriseFirstOpaqueRow(s, py, a, b, colour, background, line, depthLine);
      });
}

// The columns [from, to) of an opaque triangle's row: those this draw has
// not written yet are written without being read (after clearing what the
// last draw left in any gap between them and what was written), the others
// through the depth test.
void RasteriseOpaqueSpan(Target& t, const RowSetup& s, int storedRow, float py, int from, int to,
                         std::uint32_t colour, Rgba8* line, float* depthLine) {
  auto& [lo, hi] = t.written[std::size_t(storedRow)];
  if (lo >= hi) {
    RasteriseFirstOpaqueSpan(s, py, from, to, colour, t.background, line, depthLine);
    lo = from;
    hi = to;
    return;
  }
  if (to < lo) t.ClearStaleWithin(storedRow, to, lo);
  if (from > hi) t.ClearStaleWithin(storedRow, hi, from);
  if (from < lo) {
    RasteriseFirstOpaqueSpan(s, py, from, std::min(to, lo), colour, t.background, line, depthLine);
  }
  if (to > hi) {
    RasteriseFirstOpaqueSpan(s, py, std::max(from, hi), to, colour, t.background, line, depthLine);
  }
  const int overlapFrom = std::max(from, lo), overlapTo = std::min(to, hi);
  if (overlapFrom < overlapTo) {
    SplitSpan(
        s, py, overlapFrom, overlapTo,
        [&](int a, int b) { RasteriseCoveredOpaqueRow(s, py, a, b, colour, line, depthLine); },
        [&](int a, int b) { RasteriseOpaqueRow(s, py, a, b, colour, line, depthLine); });
  }
  lo = std::min(lo, from);
  hi = std::max(hi, to);
}

// Rasterises a screen triangle with per-corner 1/z, keeping the nearest.
void Rasterise(Target& t, const View& v, std::array<Vector2, 3> p, std::array<float, 3> invZ,
               Rgba8 colour) {
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  if (std::fabs(area) < 1e-12f) return;
  const float minX = std::min({p[0].x, p[1].x, p[2].x});
  const float maxX = std::max({p[0].x, p[1].x, p[2].x});
  const float minY = std::min({p[0].y, p[1].y, p[2].y});
  const float maxY = std::max({p[0].y, p[1].y, p[2].y});
  const int x0 = std::max(0, int(std::ceil(minX - 0.5f)));
  const int x1 = std::min(v.width, int(std::ceil(maxX - 0.5f)));
  const int y0 = std::max(0, int(std::ceil(minY - 0.5f)));
  const int y1 = std::min(v.height, int(std::ceil(maxY - 0.5f)));
  if (x0 >= x1 || y0 >= y1) return;
  const float inv = 1.0f / area;
  const bool opaque = colour.a == 255;
  const TriangleWeights weights{{p[0], p[1], p[2]}, inv};
  const RowSetup setup(weights, invZ);
  for (int y = y0; y < y1; ++y) {
    const float py = y + 0.5f;
    Rgba8* line = t.frame.Line(y);
    float* depthLine = t.depth + std::size_t(v.height - 1 - y) * v.width;
    int from = x0, to = x1;
    weights.RowSpan(py, from, to);
    if (from >= to) continue;
    const int storedRow = v.height - 1 - y;
    if (opaque) {
      RasteriseOpaqueSpan(t, setup, storedRow, py, from, to, pixels::Load(&colour), line,
                          depthLine);
      continue;
    }
    t.ClearStale(storedRow);
    t.MarkWritten(storedRow, from, to);
    for (int x = from; x < to; ++x) {
      const float px = x + 0.5f;
      const auto [w0, w1, w2] = weights.At(px, py);
      if (w0 < 0 || w1 < 0 || w2 < 0) continue;
      const float iz = w0 * invZ[0] + w1 * invZ[1] + w2 * invZ[2];
      if (iz <= depthLine[x]) continue;
      depthLine[x] = iz;
      BlendPixel(line[x], colour.r, colour.g, colour.b, colour.a);
    }
  }
}

// Clips a camera-space triangle to z >= near and draws the pieces.
void DrawTriangle(Target& t, const View& v, const std::array<Vector3, 3>& c, Rgba8 colour,
                  std::size_t& drawn) {
  if (c[0].z < v.nearZ && c[1].z < v.nearZ && c[2].z < v.nearZ) return;
  if (c[0].z > v.farZ && c[1].z > v.farZ && c[2].z > v.farZ) return;
  std::array<Vector3, 4> poly;
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Vector3& a = c[i];
    const Vector3& b = c[(i + 1) % 3];
    const bool aIn = a.z >= v.nearZ;
    const bool bIn = b.z >= v.nearZ;
    if (aIn) poly[n++] = a;
    if (aIn != bIn) poly[n++] = Vector3::LerpUnbounded(a, b, (v.nearZ - a.z) / (b.z - a.z));
  }
  for (int i = 1; i + 1 < n; ++i) {
    const std::array<Vector3, 3> tri = {poly[0], poly[i], poly[i + 1]};
    Rasterise(t, v, {v.Project(tri[0]), v.Project(tri[1]), v.Project(tri[2])},
              {1 / tri[0].z, 1 / tri[1].z, 1 / tri[2].z}, colour);
    ++drawn;
  }
}

// `winding` is the mesh's ClosedWinding; `eye` the camera's world position.
void DrawMesh(Target& t, const View& v, const MeshRenderer& r, int winding, Vector3 eye,
              std::size_t& drawn, std::vector<Vector3>& world, std::vector<Vector3>& cam) {
  const Mesh& mesh = *r.mesh();
  const Transform& tf = r.transform();
  // One walk up the parents for the three world values (the same values).
  const WorldPlacement placed = tf.world();
  const Matrix4 toWorld = Matrix4::FromPlacement(placed.position, placed.rotation, placed.scale);
  world.resize(mesh.vertices.size());
  cam.resize(mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    world[i] = toWorld.ApplyToPoint(mesh.vertices[i]);
    cam[i] = v.worldToCamera.ApplyToPoint(world[i]);
  }
  const Color base = r.material().color;
  // A closed opaque mesh wholly between the near and far planes hides its
  // back faces behind its front faces: they are skipped. A mirroring scale
  // turns the winding over.
  const Vector3 scale = placed.scale;
  const float mirror = scale.x * scale.y * scale.z;
  float outward = 0;  // +1 or -1: which side of a triangle's cross product is out
  if (winding != 0 && mirror != 0 && Rgba8::From(base).a == 255) {
    const bool inside = std::all_of(
        cam.begin(), cam.end(), [&v](const Vector3& c) { return c.z >= v.nearZ && c.z <= v.farZ; });
    if (inside) outward = float(winding) * (mirror > 0 ? 1.0f : -1.0f);
  }
  for (std::size_t k = 0; k + 2 < mesh.triangles.size(); k += 3) {
    const std::uint32_t i0 = mesh.triangles[k], i1 = mesh.triangles[k + 1],
                        i2 = mesh.triangles[k + 2];
    const Vector3 cross = Vector3::Cross(world[i1] - world[i0], world[i2] - world[i0]);
    if (outward != 0 && outward * Vector3::Dot(cross, eye - world[i0]) < 0) continue;
    const Vector3 normal = cross.Normalized();
    const float light = kAmbient + (1 - kAmbient) * std::fabs(Vector3::Dot(normal, kLight));
    Color c = base * light;
    c.a = base.a;
    DrawTriangle(t, v, {cam[i0], cam[i1], cam[i2]}, Rgba8::From(c), drawn);
  }
}

void DrawParticles(Target& t, const View& v, const ParticleSystem& p) {
  const Vector3 c = v.worldToCamera.ApplyToPoint(p.transform().position());
  if (c.z < v.nearZ || c.z > v.farZ) return;
  const Vector2 at = v.Project(c);
  const float size = std::clamp(p.settings().spawnSize * v.focalY / c.z, 2.0f, 24.0f);
  const float iz = 1 / c.z;
  const int x0 = std::max(0, int(at.x - size * 0.5f)),
            x1 = std::min(v.width, int(at.x + size * 0.5f) + 1);
  const int y0 = std::max(0, int(at.y - size * 0.5f)),
            y1 = std::min(v.height, int(at.y + size * 0.5f) + 1);
  if (x0 >= x1) return;
  const Rgba8 colour = Rgba8::From(p.settings().spawnColor);
  for (int y = y0; y < y1; ++y) {
    t.ClearStale(v.height - 1 - y);
    t.MarkWritten(v.height - 1 - y, x0, x1);
    Rgba8* line = t.frame.Line(y);
    float* depthLine = t.depth + std::size_t(v.height - 1 - y) * v.width;
    for (int x = x0; x < x1; ++x) {
      if (iz <= depthLine[x]) continue;
      BlendPixel(line[x], colour.r, colour.g, colour.b, colour.a);
    }
  }
}

}  // namespace

struct SceneRenderer::Walker {
  SceneRenderer& renderer;
  Target& target;
  const View& view;
  Vector3 eye;
  std::size_t drawn = 0;
  std::vector<Vector3>& world;
  std::vector<Vector3>& cam;
  std::vector<const ParticleSystem*>& particles;

  void Visit(const SceneObject& o) {
    if (!o.activeInTree()) return;
    // By the types kept in the list: components that draw nothing are not read.
    for (const ComponentSlot& slot : o.components()) {
      Component* component = slot.get();
      if (detail::TypeIs<MeshRenderer>(slot.type(), component)) {
        const auto& r = static_cast<const MeshRenderer&>(*component);
        if (r.enabled() && r.mesh() && r.mesh()->Valid())
          DrawMesh(target, view, r, renderer.WindingOf(r.mesh()), eye, drawn, world, cam);
      } else if (detail::TypeIs<ParticleSystem>(slot.type(), component)) {
        const auto& p = static_cast<const ParticleSystem&>(*component);
        if (p.enabled() && p.playing()) particles.push_back(&p);
      }
    }
    for (std::size_t i = 0, n = o.childCount(); i < n; ++i) Visit(*o.child(i));
  }
};

int SceneRenderer::WindingOf(const std::shared_ptr<const Mesh>& mesh) {
  auto it = windings_.find(mesh.get());
  // The entry is this mesh's when it shares the mesh's ownership: its weak
  // handle keeps that owner block from being reused. Compared without
  // locking, so the owner block is not written.
  if (it != windings_.end()) {
    const auto& kept = it->second.first;
    if (!kept.owner_before(mesh) && !mesh.owner_before(kept)) return it->second.second;
  }
  if (windings_.size() > 256) {
    std::erase_if(windings_, [](const auto& entry) { return entry.second.first.expired(); });
  }
  const int winding = mesh->ClosedWinding();
  windings_[mesh.get()] = {mesh, winding};
  return winding;
}

void SceneRenderer::ReleaseBuffers() {
  depth_.reset();
  depthSize_ = 0;
  std::vector<std::pair<int, int>>().swap(written_);
  std::vector<std::pair<int, int>>().swap(stale_);
  std::vector<Vector3>().swap(world_);
  std::vector<Vector3>().swap(cam_);
  std::vector<const ParticleSystem*>().swap(particles_);
}

void SceneRenderer::Draw(const Scene& scene, const Camera& camera, FrameBuffer& target,
                         bool holdsLastDraw) {
  const Rgba8 background = Rgba8::From(
      Color{camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1});
  const int w = target.width(), h = target.height();
  const bool sized =
      depth_ && depthSize_ == std::size_t(w) * h && written_.size() == std::size_t(h);
  // Outside what the last draw wrote, a kept picture is the background already.
  const bool clearWritten = holdsLastDraw && sized && background == background_;
  if (!clearWritten) target.Clear(background);
  // Rows are written directly: no earlier writer's note of them holds.
  target.ForgetWriter();
  background_ = background;
  // Nothing drawn anywhere: only what the last draw wrote needs clearing,
  // which is left to the first write into each row (or the end of the draw).
  if (!sized) {
    depth_.reset();
    depthSize_ = std::size_t(w) * h;
    const std::size_t bytes = std::max<std::size_t>(depthSize_, 1) * sizeof(float);
    depth_ = std::unique_ptr<float[], FreeDepth>(static_cast<float*>(large_pages::Allocate(bytes)),
                                                 FreeDepth{bytes});
    if (!depth_) throw std::bad_alloc();
    written_.assign(std::size_t(h), {w, 0});
    stale_.assign(std::size_t(h), {w, 0});
  } else {
    stale_.swap(written_);
    written_.assign(std::size_t(h), {w, 0});
  }
  const float f = 1.0f / std::tan(camera.fieldOfView * 0.5f * math::kDegToRad);
  const float aspect = h > 0 ? float(w) / float(h) : 1.0f;
  const View view{camera.worldToCameraMatrix(),
                  f / aspect * w * 0.5f,
                  f * h * 0.5f,
                  w * 0.5f,
                  h * 0.5f,
                  std::max(camera.nearClipPlane, 1e-4f),
                  camera.farClipPlane,
                  w,
                  h};
  Target t{target, depth_.get(), written_, stale_, clearWritten, pixels::Load(&background), w};
  particles_.clear();
  Walker walker{*this, t, view, camera.transform().position(), 0, world_, cam_, particles_};
  for (std::size_t i = 0; i < scene.rootCount(); ++i) walker.Visit(*scene.root(i));
  // Points after the solid geometry, so they blend over it.
  for (const ParticleSystem* p : walker.particles) DrawParticles(t, view, *p);
  particles_.clear();  // no handle to a component is kept between draws
  for (int row = 0; row < h; ++row) t.ClearStale(row);
  // Outside what this draw wrote, the picture is the background.
  target.SetPlainOutside(background, written_);
  trianglesDrawn_ = walker.drawn;
}

}  // namespace eng
