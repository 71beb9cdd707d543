/*
 * Keeps members in square cells by x and z. Join hangs a watch on an object's transform; the watch
 * only notes that the member changed, and Refresh moves noted members to their cells at the next
 * question. Member and Entry point at each other, so both sides must change together.
 */
#include "engine/core/place_grid.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace eng {
namespace {

// Cells along a side at most: a grid far finer than its members' spread
// helps no question.
constexpr float kMaxSide = 1024;

}  // namespace

void PlaceGrid::Member::PlaceChanged() {
  grid->Note(*this);
}

void PlaceGrid::Member::PlaceGone() {
  transform = nullptr;
  grid->Note(*this);
}

// With cellSize 4 and halfExtent 50, a side has ceil(100 / 4) = 25 cells: 625 in all, plus one for
// the loose list.
PlaceGrid::PlaceGrid(float cellSize, float halfExtent)
    : cellSize_(cellSize > 0 ? cellSize : 1),
      halfExtent_(halfExtent > 0 ? halfExtent : 0),
      side_(static_cast<int>(std::clamp(std::ceil(2 * halfExtent_ / cellSize_), 1.0f, kMaxSide))),
      cells_(static_cast<std::size_t>(side_ * side_ + 1)) {}

PlaceGrid::~PlaceGrid() {
  for (Member& m : members_) {
    if (m.transform) m.transform->SetPlaceWatch(nullptr);
  }
}

int PlaceGrid::Join(SceneObject& object) {
  Transform& t = object.transform();
  if (PlaceWatch* watch = t.placeWatch()) {
    const auto* ours = dynamic_cast<const Member*>(watch);
    return ours && ours->grid == this ? static_cast<int>(ours->slot) : -1;
  }
  Member* m = nullptr;
  if (freeSlots_.empty()) {
    // A deque keeps its elements in place as it grows, so the pointers held by transforms and
    // entries stay valid.
    m = &members_.emplace_back();
    m->slot = static_cast<std::uint32_t>(members_.size() - 1);
  } else {
    m = &members_[freeSlots_.back()];
    freeSlots_.pop_back();
  }
  m->grid = this;
  m->transform = &t;
  m->id = object.id();
  t.SetPlaceWatch(m);
  Note(*m);
  return static_cast<int>(m->slot);
}

void PlaceGrid::Note(Member& m) {
  if (m.noted) return;
  m.noted = true;
  noted_.push_back(&m);
}

int PlaceGrid::CellOf(float v) const {
  const float c = (v + halfExtent_) / cellSize_;
  // Written as a negation so that NaN also lands in cell 0 and never reaches the cast.
  if (!(c >= 0)) return 0;
  if (c >= static_cast<float>(side_)) return side_ - 1;
  return static_cast<int>(c);
}

void PlaceGrid::Refresh() {
  for (Member* m : noted_) {
    m->noted = false;
    if (!m->transform) {  // ended: its slot is free for a later member
      Unplace(*m);
      freeSlots_.push_back(m->slot);
      continue;
    }
    const Transform& t = *m->transform;
    const Vector3 place = t.localPosition();
    const bool loose = t.object().parent() || !std::isfinite(place.x) || !std::isfinite(place.z);
    Place(*m, loose ? LooseCell() : CellOf(place.z) * side_ + CellOf(place.x), place);
  }
  noted_.clear();
}

void PlaceGrid::Place(Member& m, int cell, Vector3 place) {
  if (m.cell == cell) {
    cells_[cell][m.index].place = place;
    return;
  }
  Unplace(m);
  std::vector<Entry>& entries = cells_[cell];
  m.cell = cell;
  m.index = static_cast<std::uint32_t>(entries.size());
  entries.push_back({place, m.id, m.slot, &m});
}

void PlaceGrid::Unplace(Member& m) {
  if (m.cell < 0) return;
  std::vector<Entry>& entries = cells_[m.cell];
  // The last entry fills the gap, so its member must learn the new index.
  entries[m.index] = entries.back();
  entries[m.index].member->index = m.index;
  entries.pop_back();
  m.cell = -1;
}

}  // namespace eng
