#include "front/main_panel.h"

#include <gtest/gtest.h>

#include "net/player_data.h"
#include "tests/shell/shell_world.h"

namespace aero::test {
namespace {

using MainPanelTest = ShellWorld;

// Room master is a role of one fight: back in the lobby this client no longer
// drives computer pilots, whatever the last fight's end did.
TEST_F(MainPanelTest, ShowingTheLobbyEndsTheRoomMastersRole) {
  PanelMgr::RegisterType<MainPanel>();
  Build();
  host().RunFrames(1);
  PlayerData::Instance().SetRoomMaster(1);
  panels().OpenPanel<MainPanel>();
  host().RunFrames(1);
  ASSERT_NE(MainPanel::instance.get(), nullptr);
  EXPECT_EQ(PlayerData::Instance().GetRoomMaster(), 0);
  PlayerData::Instance().ResetForTest();
}

}  // namespace
}  // namespace aero::test
