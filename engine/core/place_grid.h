#pragma once
// An index of scene objects by where they stand on the ground plane (world x
// and z), for "who may be within r of here", asked many times a frame over
// many objects: a question costs the members near the place, not all of them.
//
// Every answer is exact when it is asked. Each member's transform tells the
// grid of every write to its position, of a change of its parent and of its
// end (PlaceWatch); the grid reads those places again at the next question.
// A member under a parent moves with writes the grid does not see, and one
// whose place is not finite fits no cell: both are offered to every question,
// with their place read then. Main thread only.
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace eng {

class SceneObject;

class PlaceGrid {
 public:
  // Square cells of `cellSize` over [-halfExtent, halfExtent] on x and z;
  // places beyond it count in the edge cells.
  PlaceGrid(float cellSize, float halfExtent);
  // Stops watching the members that are still there.
  ~PlaceGrid();
  PlaceGrid(const PlaceGrid&) = delete;
  PlaceGrid& operator=(const PlaceGrid&) = delete;

  // Makes `object` a member until it ends and returns its slot: a small
  // number that no other member has while it is one (a later member may get
  // it). A second call returns the same slot; -1 when another grid watches
  // the object's transform (it is not a member then).
  int Join(SceneObject& object);

  // Calls fn(slot, id, place) for every member whose world position `place` lies
  // within `radius` of `at` ((place - at).Length() <= radius), and for some
  // others near it; never for a member that has ended. `place` is the
  // member's position() as it stands. A radius or point that is not finite
  // asks about every member. `fn` may move members, which this question
  // still offers at their earlier places (the next one reads them again),
  // and may destroy them through the scene (they end when the destruction
  // completes); it must not ask this grid.
  template <class Fn>
  void ForEachNear(Vector3 at, float radius, Fn&& fn);

 private:
  struct Member;
  struct Entry {
    Vector3 place;
    ObjectId id;
    std::uint32_t slot;
    Member* member;
  };
  struct Member final : PlaceWatch {
    PlaceGrid* grid = nullptr;
    // The member's transform, which tells its end (then null): the grid's
    // own index of its members, like an instance's entry in a live set.
    Transform* transform = nullptr;
    ObjectId id;
    std::uint32_t slot = 0;
    int cell = -1;            // -1 before its first placing
    std::uint32_t index = 0;  // its entry in its cell
    bool noted = false;
    void PlaceChanged() override;
    void PlaceGone() override;
  };

  void Note(Member& m);
  // Places the members noted since the last question.
  void Refresh();
  void Place(Member& m, int cell, Vector3 place);
  void Unplace(Member& m);
  // The cell row or column of one coordinate; never decreases as `v` grows.
  int CellOf(float v) const;
  // The list of members offered to every question: those under a parent and
  // those whose place is not finite.
  int LooseCell() const { return side_ * side_; }

  float cellSize_;
  float halfExtent_;
  int side_;
  std::vector<std::vector<Entry>> cells_;  // side_ * side_ cells, then the loose list
  std::deque<Member> members_;             // by slot; ended ones wait in freeSlots_
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Member*> noted_;
};

template <class Fn>
void PlaceGrid::ForEachNear(Vector3 at, float radius, Fn&& fn) {
  Refresh();
  if (!(radius >= 0)) return;  // nothing lies within a negative or NaN radius
  // Room for the rounding of the caller's distance and of the cell sums.
  const float reach = radius * 1.001f + 1.0f;
  int x0 = 0, x1 = side_ - 1, z0 = 0, z1 = side_ - 1;
  const bool bounded = std::isfinite(at.x) && std::isfinite(at.z) && std::isfinite(reach);
  if (bounded) {
    x0 = CellOf(at.x - reach);
    x1 = CellOf(at.x + reach);
    z0 = CellOf(at.z - reach);
    z1 = CellOf(at.z + reach);
  }
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      for (const Entry& e : cells_[z * side_ + x]) {
        // Both tests at once: which entries pass follows no pattern.
        const bool inside =
            (std::fabs(e.place.x - at.x) <= reach) & (std::fabs(e.place.z - at.z) <= reach);
        if (inside || !bounded) fn(e.slot, e.id, e.place);
      }
    }
  }
  for (const Entry& e : cells_[LooseCell()]) {
    if (const Transform* t = e.member->transform) fn(e.slot, e.id, t->position());
  }
}

}  // namespace eng
