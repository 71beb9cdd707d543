// Two aircraft through the physics: the own gun against a computer pilot's
// aircraft flying straight ahead, on the room master, reported to the
// scripted server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/player_control.h"
#include "engine/core/time.h"
#include "tests/battle/weapon_fixture.h"

namespace aero::test {
namespace {

class DuelTest : public WeaponFixture {};

TEST_F(DuelTest, TheOwnGunDownsATargetFlyingStraightAheadAndReportsTheDeathOnce) {
  PlayerData::Instance().SetRoomMaster(1);
  PlayerControl* own = Ready(kOwnId, {0, 400, 0}, /*fly=*/true);
  PlayerControl* target = Ready(-3, {0, 400, 150}, /*fly=*/true, /*aiLv=*/2);
  const double start = eng::Time::Now();
  own->SetIsShoot(true);
  while (target->IsMove && eng::Time::Now() < start + 10) host().RunFrames(1);
  const double took = eng::Time::Now() - start;
  EXPECT_FALSE(target->IsMove) << "still flying after " << took << " s";
  EXPECT_LT(took, 2.0) << "ten shots at 0.1 s and a short flight";
  EXPECT_EQ(target->Hp, 0);
  EXPECT_TRUE(own->IsMove) << "the shooter is untouched by its own bullets";
  EXPECT_EQ(own->Hp, 100);
  // Both fly on for a while: the down aircraft takes no more hits.
  RunUntilTime(eng::Time::Now() + 1);

  NetCenter::client().Send(proto::Build(proto::CSGetFightInfo{}));
  int shootReports = 0;
  std::vector<proto::CSHit> hits;
  std::vector<proto::CSDeathSync> deaths;
  for (;;) {
    std::unique_ptr<NetMsg> next = server.NextMessage();
    ASSERT_TRUE(next) << "the marker did not arrive";
    const std::string name = next->GetName();
    if (name == proto::CSGetFightInfo::kName) break;
    if (name == proto::CSShootSync::kName) ++shootReports;
    if (name == proto::CSHit::kName) hits.push_back(proto::Read<proto::CSHit>(*next));
    if (name == proto::CSDeathSync::kName) deaths.push_back(proto::Read<proto::CSDeathSync>(*next));
  }
  EXPECT_EQ(shootReports, 1);
  ASSERT_EQ(hits.size(), 10u);
  for (const proto::CSHit& hit : hits) {
    EXPECT_EQ(hit.userId, -3);
    EXPECT_EQ(hit.attackerId, kOwnId);
    EXPECT_EQ(hit.damage, 10);
  }
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0].userId, -3);
  EXPECT_EQ(deaths[0].killerId, kOwnId);
}

}  // namespace
}  // namespace aero::test
