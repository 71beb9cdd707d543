// A behaviour switched off before it joins an object (as a template's
// "enabled": false does) stays off when it joins, without a crash.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"

namespace eng {
namespace {

class CountingBehaviour : public Behaviour {
 public:
  void OnActivated() override { ++enables; }
  void OnFrame() override { ++updates; }
  int enables = 0;
  int updates = 0;
};

TEST(DetachedComponentTest, DisabledBeforeAttachingStaysDisabled) {
  Time::Reset();
  Scene scene;
  HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  auto behaviour = std::make_unique<CountingBehaviour>();
  EXPECT_FALSE(behaviour->attached());
  behaviour->SetEnabled(false);
  EXPECT_FALSE(behaviour->enabled());

  auto* raw = static_cast<CountingBehaviour*>(scene.Create("Holder")->Add(std::move(behaviour)));
  EXPECT_TRUE(raw->attached());
  host.RunFrames(2);
  EXPECT_EQ(raw->enables, 0);
  EXPECT_EQ(raw->updates, 0);

  raw->SetEnabled(true);
  host.RunFrames(2);
  EXPECT_EQ(raw->enables, 1);
  EXPECT_GT(raw->updates, 0);
}

}  // namespace
}  // namespace eng
