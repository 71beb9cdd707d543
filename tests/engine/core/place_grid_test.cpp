// The index of places: after any mix of moves, re-parenting and ends, every
// question is offered at least every member within its radius, with the
// member's position as it stands, and never a member that has ended.
#include "engine/core/place_grid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/scene.h"

namespace eng {
namespace {

constexpr float kCell = 100;

// An object's id as one number, for the test's maps.
std::uint64_t Key(ObjectId id) {
  return (std::uint64_t{id.version} << 32) | id.index;
}
constexpr float kHalf = 1000;

class PlaceGridTest : public ::testing::Test {
 protected:
  struct Offer {
    std::uint32_t slot;
    Vector3 place;
  };
  // Joins `o`, noting its slot.
  int Join(SceneObject& o) {
    const int slot = grid->Join(o);
    if (slot >= 0) slots[Key(o.id())] = slot;
    return slot;
  }
  // What one question offered, by member.
  std::map<std::uint64_t, Offer> Ask(Vector3 at, float radius) {
    std::map<std::uint64_t, Offer> offered;
    grid->ForEachNear(at, radius, [&](std::uint32_t slot, ObjectId id, Vector3 place) {
      EXPECT_TRUE(offered.emplace(Key(id), Offer{slot, place}).second) << "offered twice";
    });
    return offered;
  }
  // Every member within `radius` of `at` is offered, at its position.
  void ExpectExact(const std::vector<SceneObject*>& members, Vector3 at, float radius) {
    const auto offered = Ask(at, radius);
    for (const SceneObject* m : members) {
      const Vector3 p = m->transform().position();
      auto it = offered.find(Key(m->id()));
      if ((p - at).Length() <= radius) {
        ASSERT_NE(it, offered.end()) << m->name() << " at " << p.x << ", " << p.z << " from "
                                     << at.x << ", " << at.z << " r " << radius;
      }
      // To the bit (NaN included), with the slot it joined with.
      if (it != offered.end()) {
        EXPECT_EQ(std::memcmp(&it->second.place, &p, sizeof p), 0) << m->name();
        EXPECT_EQ(static_cast<int>(it->second.slot), slots[Key(m->id())]) << m->name();
      }
    }
    // Nothing but members.
    for (const auto& [key, offer] : offered) {
      bool member = false;
      for (const SceneObject* m : members) member = member || Key(m->id()) == key;
      EXPECT_TRUE(member) << "offered an object that is not a member";
    }
  }

  Scene scene;
  std::map<std::uint64_t, int> slots;  // by member, as joined
  std::unique_ptr<PlaceGrid> grid = std::make_unique<PlaceGrid>(kCell, kHalf);
};

TEST_F(PlaceGridTest, OffersEveryMemberInRangeThroughMovesParentsAndEnds) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-1300, 1300);  // past the grid's edge too
  std::uniform_real_distribution<float> radius(0, 700);
  std::vector<SceneObject*> members;
  SceneObject* holder = scene.Create("holder");
  for (int i = 0; i < 60; ++i) {
    SceneObject* o = scene.Create("m" + std::to_string(i));
    o->transform().SetPosition({coord(rng), coord(rng) * 0.2f, coord(rng)});
    ASSERT_GE(Join(*o), 0);
    members.push_back(o);
  }
  EXPECT_EQ(grid->Join(*members[0]), 0) << "a second join gives the same slot";
  for (int round = 0; round < 400; ++round) {
    SceneObject* m = members[rng() % members.size()];
    switch (rng() % 7) {
      case 0:
        m->transform().SetPosition({coord(rng), 0, coord(rng)});
        break;
      case 1:
        m->transform().SetLocalPosition({coord(rng), 5, coord(rng)});
        break;
      case 2:
        m->transform().Translate({coord(rng) * 0.1f, 0, coord(rng) * 0.1f});
        break;
      case 3:  // under a parent, which then moves without telling the grid
        m->SetParent(m->parent() ? nullptr : holder, rng() % 2 == 0);
        break;
      case 4:
        holder->transform().SetPosition({coord(rng), 0, coord(rng)});
        holder->transform().Rotate({0, 37, 0});
        break;
      case 5:  // a jump across the arena, as at its edge
        m->transform().SetPosition({-m->transform().position().x, 0, m->transform().position().z});
        break;
      case 6:
        if (members.size() > 20) {
          Destroy(m);
          scene.CompleteDestroys();
          std::erase(members, m);
        } else {  // a newcomer takes the slot of one that has ended
          SceneObject* o = scene.Create("late" + std::to_string(round));
          o->transform().SetPosition({coord(rng), 0, coord(rng)});
          ASSERT_LT(Join(*o), 60);
          members.push_back(o);
        }
        break;
    }
    // A few questions between moves, some past the edge, one very wide.
    for (int q = 0; q < 3; ++q) ExpectExact(members, {coord(rng), 0, coord(rng)}, radius(rng));
    ExpectExact(members, {coord(rng), 0, coord(rng)}, 1e9f);
  }
}

TEST_F(PlaceGridTest, PlacesOnCellEdgesAndBeyondTheGridAtTheRadiusExactly) {
  // Cells are 100 wide from -1000: x = 300 starts a cell, 299.99 ends one.
  const Vector3 places[] = {{300, 0, 0},  {299.99f, 0, 0},   {-1000, 0, 0}, {1000, 0, 0},
                            {1200, 0, 5}, {-1500, 0, -1500}, {0, 0, -400},  {300, 250, 300}};
  std::vector<SceneObject*> members;
  for (const Vector3& p : places) {
    SceneObject* o = scene.Create("m");
    o->transform().SetPosition(p);
    Join(*o);
    members.push_back(o);
  }
  const struct {
    Vector3 at;
    float radius;
  } questions[] = {
      {{0, 0, 0}, 300},          // exactly to the member on the cell edge
      {{600, 0, 0}, 300},        // the same from the other side
      {{0, 0, 0}, 299.99f},      // exactly to the one just before the edge
      {{1100, 0, 5}, 100},       // beyond the grid's edge, to one further out
      {{-1400, 0, -1400}, 142},  // beyond a corner
      {{0, 0, 0}, 400},          // straight down z to the edge of the range
      {{300, -250, 300}, 500},   // the height counts in the distance
  };
  for (const auto& q : questions) ExpectExact(members, q.at, q.radius);
}

TEST_F(PlaceGridTest, ATreeTakenUnderAParentIsReadWhereItStands) {
  // A member made alone, then placed under a parent that has moved: its
  // world place follows the parent from then on.
  SceneObject* holder = scene.Create("holder");
  holder->transform().SetPosition({700, 0, 700});
  auto alone = std::make_unique<SceneObject>("alone");
  auto adopted = std::make_unique<SceneObject>("adopted");
  alone->transform().SetPosition({5, 0, 5});
  adopted->transform().SetPosition({-5, 0, -5});
  Join(*alone);
  Join(*adopted);
  SceneObject* child = alone.get();
  SceneObject* tree = adopted.get();
  ExpectExact({child, tree}, {0, 0, 0}, 20);  // read as they stood alone
  holder->AddDetachedChild(std::move(alone));
  scene.Adopt(std::move(adopted), holder, false);
  holder->transform().SetPosition({-600, 0, 100});
  ExpectExact({child, tree}, {-600, 0, 100}, 20);
  EXPECT_EQ(Ask({0, 0, 0}, 20).size(), 2u) << "offered as members under a parent";
}

TEST_F(PlaceGridTest, PlacesAndQuestionsThatAreNotFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SceneObject* a = scene.Create("a");
  SceneObject* b = scene.Create("b");
  a->transform().SetPosition({10, 0, 10});
  b->transform().SetPosition({nan, 0, 10});
  Join(*a);
  Join(*b);
  const struct {
    Vector3 at;
    float radius;
    std::size_t offered;
  } cases[] = {
      {{0, 0, 0}, 20, 2},         // a, and b as ever
      {{inf, 0, 0}, 20, 2},       // every member
      {{nan, 0, 0}, 20, 2},       // every member
      {{0, 0, 0}, inf, 2},        // every member
      {{5e30f, 0, 0}, 6e30f, 2},  // far off the grid, reaching back over it
      {{0, 0, 0}, -1, 0},         // nothing lies within a negative radius
      {{0, 0, 0}, nan, 0},        // nor within NaN
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(c.at, c.radius).size(), c.offered) << c.at.x << " r " << c.radius;
  }
  ExpectExact({a, b}, {0, 0, 0}, 20);
  // The member that is not finite is offered to every bounded question, at
  // its place as it stands.
  EXPECT_EQ(Ask({900, 0, 900}, 1).count(Key(b->id())), 1u);
}

TEST_F(PlaceGridTest, AGridWatchesATransformAloneAndLetsGoWhenItEnds) {
  SceneObject* a = scene.Create("a");
  ASSERT_EQ(grid->Join(*a), 0);
  PlaceGrid other(kCell, kHalf);
  EXPECT_EQ(other.Join(*a), -1) << "watched by the first grid";
  // The first grid ends before its member: the member's moves tell no one,
  // and the other grid may take it.
  grid.reset();
  a->transform().SetPosition({1, 2, 3});
  EXPECT_EQ(other.Join(*a), 0);
  int offered = 0;
  other.ForEachNear({0, 0, 0}, 10, [&](std::uint32_t, ObjectId, Vector3) { ++offered; });
  EXPECT_EQ(offered, 1);
  // A member that ends is not offered again.
  Destroy(a);
  scene.CompleteDestroys();
  offered = 0;
  other.ForEachNear({0, 0, 0}, 10, [&](std::uint32_t, ObjectId, Vector3) { ++offered; });
  EXPECT_EQ(offered, 0);
}

}  // namespace
}  // namespace eng
