// The lobby's real-name page against the scripted logic server: the code
// request and its one-minute countdown, the submit with the typed data, and
// the answers that take a new name or give the submit button back.
#include <gtest/gtest.h>

#include "lobby_world.h"
#include "net/catalogue/account_msgs.h"

namespace aero::test {
namespace {

// Opens the page as a guest and walks its two exchanges, the code request and the submit. Each
// holds its own button back until a condition is met: the countdown's end for the code, a refusal
// for the submit.
class RealNameTest : public LobbyWorld {
 protected:
  // The guest name matters: the button that leads to this page is shown for names like 游客1001 and
  // hidden for an ordinary one such as 王牌.
  void OpenPage() {
    OpenLobby("游客1001");
    ASSERT_TRUE(Shown("PlayerInfo/AccInfoBtn"));
    Press("PlayerInfo/AccInfoBtn");
    ASSERT_TRUE(Shown("AccInfoPage"));
  }
  static constexpr const char* kCaption = "AccInfoPage/VeriCodeBtn/Text";
};

TEST_F(RealNameTest, TheCodeRequestCountsDownAMinuteAlsoWithThePageClosed) {
  OpenPage();
  EXPECT_TRUE(Shown("MatchBtn1")) << "the page leaves the match buttons as they are";
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));

  // With no number typed the press ends in a tip, so neither the lock nor the countdown may start.
  Press("AccInfoPage/VeriCodeBtn");
  EXPECT_TRUE(TipShown(MainPanel::kNoMobileTip));
  EXPECT_TRUE(Usable("AccInfoPage/VeriCodeBtn"));
  EXPECT_EQ(LobbyText(kCaption), "获取");

  SetLobbyField("AccInfoPage/MobileInputField", "13800000000");
  Press("AccInfoPage/VeriCodeBtn");
  std::optional<proto::CSIntegrityAccVeriCode> code = Next<proto::CSIntegrityAccVeriCode>(logic);
  ASSERT_TRUE(code);
  EXPECT_EQ(code->mobile, "13800000000");
  // The count covers both presses, so 1 proves that the first one stayed local.
  EXPECT_EQ(logic.CountOf("CSIntegrityAccVeriCode"), 1) << "the empty number sent nothing";
  EXPECT_EQ(LobbyText(kCaption), "60");
  EXPECT_FALSE(Usable("AccInfoPage/VeriCodeBtn"));

  host().SetPaced(false);  // nothing more comes from the server
  // 64 frames make one second of engine time, which takes the caption from 60 to 59.
  host().RunFrames(64);
  EXPECT_EQ(LobbyText(kCaption), "59");
  Press("AccInfoPage/CloseBtn");
  EXPECT_FALSE(Shown("AccInfoPage"));
  // 57 more seconds pass while the page is hidden: 59 - 57 = 2.
  host().RunFrames(57 * 64);
  Press("PlayerInfo/AccInfoBtn");
  EXPECT_EQ(LobbyText(kCaption), "2") << "the countdown ran on with the page closed";
  host().RunFrames(64);
  EXPECT_EQ(LobbyText(kCaption), "1");
  EXPECT_FALSE(Usable("AccInfoPage/VeriCodeBtn"));
  // This is the 60th second (1 + 57 + 1 + 1), where the caption goes from 1 straight back to its
  // idle text and the button unlocks.
  host().RunFrames(64);
  EXPECT_EQ(LobbyText(kCaption), "获取");
  EXPECT_TRUE(Usable("AccInfoPage/VeriCodeBtn"));
}

TEST_F(RealNameTest, ASubmitSendsTheFieldsAndOnlySuccessTakesTheNewName) {
  OpenPage();
  // Empty fields are not held back by the client: the submit goes out with the user id and five
  // empty strings, and the server decides.
  Press("AccInfoPage/RegisterBtn");
  std::optional<proto::CSIntegrityAccInfo> empty = Next<proto::CSIntegrityAccInfo>(logic);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->userId, kOwnId);
  for (const std::string* text :
       {&empty->roleName, &empty->mobile, &empty->verifyCode, &empty->realName, &empty->idNumber}) {
    EXPECT_EQ(*text, "");
  }
  EXPECT_FALSE(Usable("AccInfoPage/RegisterBtn"));

  // Any typed data would be judged by this result code; 3 stands here for a refusal, while the 0
  // further down is success.
  Arrive(proto::SCIntegrityAccInfoBack{3, ""});
  EXPECT_TRUE(Usable("AccInfoPage/RegisterBtn")) << "a refusal gives the button back";
  EXPECT_TRUE(Shown("AccInfoPage"));

  SetLobbyField("AccInfoPage/NameInputField", "雷鸣");
  SetLobbyField("AccInfoPage/MobileInputField", "13800000000");
  SetLobbyField("AccInfoPage/VeriCodeInputField", "4321");
  SetLobbyField("AccInfoPage/IDNameInputField", "张三");
  SetLobbyField("AccInfoPage/IDInputField", "110101199001011234");
  Press("AccInfoPage/RegisterBtn");
  std::optional<proto::CSIntegrityAccInfo> info = Next<proto::CSIntegrityAccInfo>(logic);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->roleName, "雷鸣");
  EXPECT_EQ(info->mobile, "13800000000");
  EXPECT_EQ(info->verifyCode, "4321");
  EXPECT_EQ(info->realName, "张三");
  EXPECT_EQ(info->idNumber, "110101199001011234");

  // Success closes the page and carries the name to two places, the lobby's label and the stored
  // player data; both must agree.
  Arrive(proto::SCIntegrityAccInfoBack{0, "雷鸣"});
  EXPECT_FALSE(Shown("AccInfoPage"));
  EXPECT_EQ(LobbyText("PlayerInfo/PlayerNameText"), "飞行员 : 雷鸣");
  EXPECT_EQ(PlayerData::Instance().GetPlayerName(), "雷鸣");
  EXPECT_FALSE(Usable("AccInfoPage/RegisterBtn")) << "a success keeps the submit locked";
  for (const char* secret : {"110101199001011234", "张三", "13800000000"}) {
    EXPECT_FALSE(Logged(secret)) << "identity data never reach the log";
  }
}

}  // namespace
}  // namespace aero::test
