// The server's confirmation box on a dead link: OK closes the box before it
// sends, so the failed send's disconnect box shows instead of being dropped
// under the still open confirmation.
#include <gtest/gtest.h>

#include <string>

#include "net/catalogue/service_msgs.h"
#include "net/net_events.h"
#include "services_world.h"
#include "shell/panel_mgr.h"

namespace aero::test {
namespace {

using TipPanelLinkTest = ServicesWorld;

TEST_F(TipPanelLinkTest, OkOnAConfirmationWithTheLinkDownShowsTheDisconnectBox) {
  BuildWithServices();
  Deliver(proto::SCBehaviorAffirm{"花费100金币加速?", 3, {7}});
  host().RunFrames(1);
  ASSERT_NE(box(), nullptr);
  ASSERT_FALSE(client().IsConnected());  // never connected: every send fails
  Click(OpenPanelSkin("TipPanel")->Find("AffirmBtn"));
  ASSERT_NE(box(), nullptr) << "the disconnect box";
  EXPECT_EQ(box()->tipType, NetEvents::kDisconnectBoxType);
  EXPECT_EQ(box()->tipText, NetEvents::kDisconnectText);
  EXPECT_TRUE(PanelMgr::instance->IsOpen("TipPanel"));
  // Its buttons work: OK quits.
  Click(OpenPanelSkin("TipPanel")->Find("AffirmBtn"));
  EXPECT_TRUE(eng::App::QuitRequested());
}

}  // namespace
}  // namespace aero::test
