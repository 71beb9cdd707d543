// The lobby's mail page against the scripted logic server: the new-mail mark,
// opening and closing the page, the list from each answer and taking a mail.
#include <gtest/gtest.h>

#include "lobby_world.h"
#include "net/catalogue/service_msgs.h"
#include "services/game_mrg.h"

namespace aero::test {
namespace {

// The tests drive the page with button presses and server messages, then read the result back from
// the shown widgets and the messages sent. The new-mail flag is kept in GameMrg, outside the
// panel, so it survives closing and reopening the lobby. MailRows is called again after each
// change, since row pointers from before it may be stale.
class MailTest : public LobbyWorld {
 protected:
  std::vector<eng::SceneObject*> MailRows() { return ShownRows("MailInfo/Mail/List/Mask/Content"); }
  static proto::SCGetMailInfoBack Mails(std::vector<proto::MailRow> rows) {
    proto::SCGetMailInfoBack info;
    info.mails = std::move(rows);
    return info;
  }
};

TEST_F(MailTest, TheMarkShowsOnNewMailAndOpeningThePageClearsIt) {
  OpenLobby();
  EXPECT_FALSE(Shown("PlayerInfo/MailBtn/TipImg"));
  // Mail came during a fight: the lobby shows the mark when it opens again.
  GameMrg::instance->HasNewMail = true;
  // The flag was set directly, with no message sent, so after this close and reopen the mark can
  // only come from the opening lobby reading the flag.
  lobby()->Close();
  host().RunFrames(2);
  panels().OpenPanel<MainPanel>();
  host().RunFrames(1);
  ASSERT_NE(lobby(), nullptr);
  EXPECT_TRUE(Shown("PlayerInfo/MailBtn/TipImg"));

  Press("PlayerInfo/MailBtn");
  EXPECT_TRUE(Next<proto::CSGetMailInfo>(logic));
  // Flag and mark both go when the page opens; no mail list has been sent yet.
  EXPECT_FALSE(GameMrg::instance->HasNewMail);
  EXPECT_FALSE(Shown("PlayerInfo/MailBtn/TipImg"));
  EXPECT_TRUE(Shown("MailInfo"));
  for (const char* match : {"MatchBtn1", "MatchBtn2", "MatchBtn3"}) EXPECT_FALSE(Shown(match));
  EXPECT_FALSE(Usable("PlayerInfo/MailBtn"));
  Press("MailInfo/CloseBtn");
  EXPECT_FALSE(Shown("MailInfo"));
  EXPECT_TRUE(Shown("MatchBtn1"));
  EXPECT_TRUE(Usable("PlayerInfo/MailBtn"));
  EXPECT_FALSE(Shown("PlayerInfo/MailBtn/TipImg")) << "closing without new mail";

  // New mail while the lobby is open reaches it through the manager.
  Arrive(proto::SCNewMail{});
  // The message must set the flag as well as the mark: a lobby opened later has only the flag to
  // go by.
  EXPECT_TRUE(GameMrg::instance->HasNewMail);
  EXPECT_TRUE(Shown("PlayerInfo/MailBtn/TipImg"));
}

TEST_F(MailTest, TheListFollowsEachAnswer) {
  OpenLobby();
  Press("PlayerInfo/MailBtn");
  Arrive(Mails({{7, "战斗奖励", "恭喜获胜", 500, "2026-12-30 08:00"},
                {8, "系统", "维护补偿", 0, "2026-12-29"},
                {9, "活动", "节日礼包", 1200, "2026-12-28"}}));
  std::vector<eng::SceneObject*> rows = MailRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(RowText(rows[0], "MailTitle"), "战斗奖励");
  EXPECT_EQ(RowText(rows[0], "MailContent"), "恭喜获胜");
  EXPECT_EQ(RowText(rows[0], "Accessory"), "附件:黄金500");
  EXPECT_EQ(RowText(rows[0], "MailTime"), "2026-12-30 08:00");
  // A mail with nothing attached still gets the caption, with 0 as its amount.
  EXPECT_EQ(RowText(rows[1], "Accessory"), "附件:黄金0");
  EXPECT_EQ(RowText(rows[2], "MailTitle"), "活动");

  // Mail 9 was in the first answer too. Replacing the list leaves 1 row; appending would give 4.
  Arrive(Mails({{9, "活动", "节日礼包", 1200, "2026-12-28"}}));
  host().RunFrames(1);
  rows = MailRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(RowText(rows[0], "MailTitle"), "活动");

  Arrive(Mails({}));
  host().RunFrames(1);
  EXPECT_TRUE(MailRows().empty());
  // MailObj sits in the same content node as the rows and must stay inactive, or an empty list
  // would still show an entry.
  EXPECT_FALSE(LobbyNode("MailInfo/Mail/List/Mask/Content/MailObj")->ownActive());
}

TEST_F(MailTest, TakingAMailSendsItsIdAndRemovesOnlyItsRowAtOnce) {
  OpenLobby();
  Press("PlayerInfo/MailBtn");
  ASSERT_TRUE(Next<proto::CSGetMailInfo>(logic));
  Arrive(Mails({{7, "甲", "", 500, "t1"}, {8, "乙", "", 20, "t2"}, {9, "丙", "", 30, "t3"}}));
  std::vector<eng::SceneObject*> rows = MailRows();
  ASSERT_EQ(rows.size(), 3u);
  // The middle row is clicked, so an id taken from a neighbour would show as 7 or 9, and the row's
  // index as 1.
  Click(rows[1]->Find("GetBtn"));
  std::optional<proto::CSGetMailProp> take = Next<proto::CSGetMailProp>(logic);
  ASSERT_TRUE(take);
  EXPECT_EQ(take->mailId, 8);
  rows = MailRows();
  ASSERT_EQ(rows.size(), 2u) << "the row goes before any answer";
  EXPECT_EQ(RowText(rows[0], "MailTitle"), "甲");
  EXPECT_EQ(RowText(rows[1], "MailTitle"), "丙");
  // Later frames must neither bring the row back nor remove another.
  host().RunFrames(2);
  EXPECT_EQ(MailRows().size(), 2u);
}

}  // namespace
}  // namespace aero::test
