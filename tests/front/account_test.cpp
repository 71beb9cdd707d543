// The start screen's account half: login, phone registration with its
// verification-code countdown, guest registration once per device, the saved
// account, the agreement toggle and the way into the lobby.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "front_world.h"
#include "shell/root.h"

namespace aero::test {
namespace {

// A panel the start screen opens by name; records its arguments.
template <const char* Name>
class RecordingPanel : public PanelBase {
 public:
  // The panel's type name comes from the template argument, so one template can stand for several
  // panels.
  static constexpr const char* kTypeName = Name;
  const char* TypeName() const override { return kTypeName; }
  // Every instantiation has its own static list, so the two stubs record separately. The lists
  // outlive a test, so a test has to clear them before it counts.
  static inline std::vector<PanelArgs> opened;
  void Init(const PanelArgs& args) override { opened.push_back(args); }
};
// A string literal cannot be a template argument, so the names are arrays with static storage.
constexpr char kProtocolPanel[] = "ProtocolPanel";
constexpr char kFindWordPanel[] = "FindWordPanel";
using StubProtocolPanel = RecordingPanel<kProtocolPanel>;
using StubFindWordPanel = RecordingPanel<kFindWordPanel>;

// The values differ from one another so that a field read from the wrong place shows up. The gold
// does not fit into 32 bits, and loginExtra differs from the flight minutes that follow it.
const proto::ProfileFields kProfile = {
    "飞鹰", 10007, "蓝天联盟", 5'000'000'123, /*loginExtra=*/77, 615, "上尉", 4, 2};

class AccountTest : public FrontWorld {
 protected:
  // Online, then a login through the page as a player does it; the logic
  // server answers with `reply` when there is one.
  void LogIn(const std::string& account, const std::string& password,
             const std::optional<proto::SCLoginBack>& reply) {
    // ASSERT macros return from the function they stand in, so they need a void helper. A failure
    // here ends the helper, not the calling test.
    GoOnline();
    ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/LoginBtn"));
    ASSERT_TRUE(Active("LoginPage"));
    ASSERT_TRUE(driver().Type("LoginPanel/LoginPage/AccInputField", account));
    ASSERT_TRUE(driver().Type("LoginPanel/LoginPage/PassInputField", password));
    ASSERT_TRUE(driver().Click("LoginPanel/LoginPage/LoginGameBtn"));
    EXPECT_FALSE(Interactable("LoginPage/LoginGameBtn")) << "disabled until the reply";
    const auto sent = logic.Expect<proto::CSLogin>();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->account, account);
    EXPECT_EQ(sent->password, password);
    // With no reply the login stays pending, so a test can act while the player is still waiting.
    if (reply) {
      ASSERT_TRUE(logic.Send(*reply));
    }
  }
  void OpenRegisterPage() {
    ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/RegisterBtn"));
    ASSERT_TRUE(Active("RegisterPage"));
  }
  // The last floating tip, and how many were shown.
  std::string LastTip() {
    const std::vector<std::string> tips = ShownTips();
    // back() on an empty vector is undefined, so a placeholder is returned. It also makes a failed
    // comparison easy to read.
    return tips.empty() ? "(none)" : tips.back();
  }
};

TEST_F(AccountTest, LoginWithAnEmptyFieldTipsAndSendsNothing) {
  Start();
  GoOnline();
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/LoginBtn"));
  const struct {
    const char* account;
    const char* password;
  } cases[] = {{"", ""}, {"pilot7", ""}, {"", "pw-7"}};
  // With both fields empty there must still be exactly one tip. The count is compared with the one
  // before the click because the tips of earlier cases stay in the list.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("account \"") + c.account + "\", password \"" + c.password + "\"");
    SetFieldText("LoginPage/AccInputField", c.account);
    SetFieldText("LoginPage/PassInputField", c.password);
    const size_t tipsBefore = ShownTips().size();
    ASSERT_TRUE(driver().Click("LoginPanel/LoginPage/LoginGameBtn"));
    EXPECT_EQ(ShownTips().size(), tipsBefore + 1);
    EXPECT_EQ(LastTip(), LoginPanel::kNoLoginInputTip);
    EXPECT_TRUE(Interactable("LoginPage/LoginGameBtn"));
    // The next message the server sees is CSGetRankInfo, so no CSLogin went out ahead of it.
    EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "nothing was sent";
  }
}

TEST_F(AccountTest, LoginFillsTheProfileAndSavesTheAccountWithThePasswordKeptApart) {
  const std::string password = "s3cret-Pw!";
  Start();
  // In a login reply, result 0 means success. SCRegisterBack is the other way round: there 1 is
  // success and 0 a refusal.
  LogIn("pilot7", password, proto::SCLoginBack{0, "pilot7", password, kProfile});
  ASSERT_TRUE(RunUntil([this] { return Active("JoinGameBtn"); }));
  EXPECT_TRUE(Active("IsReadProtocol"));
  EXPECT_FALSE(Active("LoginPage"));
  EXPECT_FALSE(Active("OnlineOptionList"));

  const PlayerData& profile = PlayerData::Instance();
  EXPECT_EQ(profile.GetPlayerName(), "飞鹰");
  EXPECT_EQ(profile.GetUserId(), 10007);
  EXPECT_EQ(profile.GetUnionName(), "蓝天联盟");
  // Read as 32 bits, 5,000,000,123 would come out as 705,032,827.
  EXPECT_EQ(profile.GetGold(), 5'000'000'123) << "gold is read as 64 bits";
  // If the extra int were not skipped, this would be 77 and the fields after it would shift as
  // well.
  EXPECT_EQ(profile.GetFlyMinutes(), 615) << "the int after gold is skipped";
  EXPECT_EQ(profile.GetRankName(), "上尉");
  EXPECT_EQ(profile.GetSkinNum(), 4);
  EXPECT_EQ(profile.GetLineNum(), 2);

  EXPECT_EQ(eng::Prefs::ReadString(SavedAccount::kAccountKey), "pilot7");
  EXPECT_FALSE(eng::Prefs::Has(SavedAccount::kPasswordKey));
  EXPECT_EQ(eng::CredentialStore::Get(SavedAccount::kPasswordKey), password);
  // The raw file is searched as well as the key, which would catch the password stored under some
  // other name. Finding the account first proves that the right file was read and that it is not
  // empty.
  const std::string prefsFile = ReadFile(eng::Prefs::FilePath());
  EXPECT_NE(prefsFile.find("pilot7"), std::string::npos);
  EXPECT_EQ(prefsFile.find(password), std::string::npos) << "no password in the preference file";
  // The log must not contain the password either, so messages that print packets or field values
  // have to leave it out.
  for (const eng::LogLine& line : eng::Log::Lines()) {
    EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
  }

  // The next start of the app fills the login page from the saved account.
  NetCenter::client().Close();
  // Start() here plays the part of a new run. The fields can be filled just from what was saved,
  // since nothing is typed this time.
  Start();
  GoOnline();
  EXPECT_EQ(FieldText("LoginPage/AccInputField"), "pilot7");
  EXPECT_EQ(FieldText("LoginPage/PassInputField"), password);
}

TEST_F(AccountTest, ARefusedLoginShowsThePageAgainWithItsButtonUsable) {
  Start();
  // A marker name: a refused login must leave the profile as it was, and the last check looks for
  // it.
  PlayerData::Instance().SetPlayerName("before");
  LogIn("pilot7", "wrong", std::nullopt);
  // The player closed the page while waiting; the refusal brings it back.
  ASSERT_TRUE(driver().Click("LoginPanel/LoginPage/CloseBtn"));
  EXPECT_FALSE(Active("LoginPage"));
  proto::SCLoginBack refused;
  refused.result = 1;
  ASSERT_TRUE(logic.Send(refused));
  // The click on the login button disabled it, so its coming back shows that the refusal has been
  // handled. The checks below depend on this wait.
  ASSERT_TRUE(RunUntil([this] { return Interactable("LoginPage/LoginGameBtn"); }));
  EXPECT_TRUE(Active("LoginPage"));
  EXPECT_FALSE(Active("JoinGameBtn"));
  EXPECT_TRUE(Active("OnlineOptionList"));
  EXPECT_FALSE(eng::Prefs::Has(SavedAccount::kAccountKey));
  EXPECT_FALSE(eng::CredentialStore::Has(SavedAccount::kPasswordKey));
  EXPECT_EQ(PlayerData::Instance().GetPlayerName(), "before");
}

TEST_F(AccountTest, PhoneRegistrationTipsTheFirstEmptyInput) {
  Start();
  GoOnline();
  OpenRegisterPage();
  // Every input empty: only the first tip.
  size_t before = ShownTips().size();
  ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/RegisterBtn"));
  EXPECT_EQ(ShownTips().size(), before + 1);
  EXPECT_EQ(LastTip(), "请输入账号");

  // Each round refills the seven inputs so that exactly one is empty. With empty = 2, inputs 0 and
  // 1 hold "v0" and "v1", and the tip has to be the one of entry 2. This ties every tip to its own
  // input.
  for (int empty = 0; empty < 7; ++empty) {
    SCOPED_TRACE(LoginPanel::kRegisterInputs[empty].path);
    for (int i = 0; i < 7; ++i) {
      const std::string path = std::string(LoginPanel::kRegisterInputs[i].path);
      SetFieldText(path, i == empty ? "" : "v" + std::to_string(i));
    }
    before = ShownTips().size();
    ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/RegisterBtn"));
    EXPECT_EQ(ShownTips().size(), before + 1);
    EXPECT_EQ(LastTip(), LoginPanel::kRegisterInputs[empty].emptyTip);
    EXPECT_TRUE(Interactable("RegisterPage/RegisterBtn"));
  }
  // One check covers the eight clicks above: a request sent by one of them would have arrived
  // before this message.
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "nothing was sent";

  ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/CloseBtn"));
  EXPECT_FALSE(Active("RegisterPage"));
}

TEST_F(AccountTest, PhoneRegistrationSendsItsFieldsInOrderAndTheReplySavesTheAccount) {
  WriteAsset("Channel.txt", "7");
  Start();
  // The channel number is not there as soon as Start() returns. Without this wait the request
  // could go out with another number than the 7 expected below.
  ASSERT_TRUE(RunUntil([this] { return made.root->ChannelText == 7; }));
  GoOnline();
  OpenRegisterPage();
  const std::vector<std::string> values = {
      "newpilot", "pw-new", "雄鹰", "13800000000", "1234", "张三", "110101199001011234"};
  // The values are listed in the order of kRegisterInputs, which is also the order in which the
  // message must carry them. The driver needs the path with "LoginPanel/" in front, while helpers
  // such as Interactable() take it without.
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(driver().Type(std::string("LoginPanel/") + LoginPanel::kRegisterInputs[i].path,
                              values[static_cast<size_t>(i)]));
  }
  ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/RegisterBtn"));
  EXPECT_FALSE(Interactable("RegisterPage/RegisterBtn"));

  // The message is read by hand, field by field, so that the order on the wire is checked. Reads
  // move forward, so the leading string has to be taken out before the two ints.
  std::unique_ptr<NetMsg> sent = logic.ExpectMessage(proto::CSRegister::kName);
  ASSERT_TRUE(sent);
  sent->ReadString();
  EXPECT_EQ(sent->ReadInt(), 1) << "registerMode";
  EXPECT_EQ(sent->ReadInt(), 7) << "channel";
  for (const std::string& value : values) EXPECT_EQ(sent->ReadString(), value);
  // Nothing may follow the seven strings.
  EXPECT_EQ(sent->Remaining(), 0u);

  // A refusal (result 0) only gives the button back.
  ASSERT_TRUE(logic.Send(proto::SCRegisterBack{0, "", ""}));
  ASSERT_TRUE(RunUntil([this] { return Interactable("RegisterPage/RegisterBtn"); }));
  EXPECT_EQ(TipPanel::instance.get(), nullptr);
  EXPECT_TRUE(Active("RegisterPage"));
  EXPECT_FALSE(eng::Prefs::Has(SavedAccount::kAccountKey));

  // The inputs are still filled after the refusal, so a second click sends a complete request
  // again.
  ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/RegisterBtn"));
  ASSERT_TRUE(logic.ExpectMessage(proto::CSRegister::kName));
  ASSERT_TRUE(logic.Send(proto::SCRegisterBack{1, "newpilot", "pw-new"}));
  ASSERT_TRUE(RunUntil([] { return TipPanel::instance.get() != nullptr; }));
  EXPECT_EQ(TipPanel::instance->tipText, "账号注册成功\n账号:newpilot\n密码:pw-new\n(请截图保存)");
  EXPECT_EQ(TipPanel::instance->tipType, 0);
  EXPECT_FALSE(Active("RegisterPage"));
  // A successful registration also fills the login page, so the player can log in without typing.
  EXPECT_EQ(FieldText("LoginPage/AccInputField"), "newpilot");
  EXPECT_EQ(FieldText("LoginPage/PassInputField"), "pw-new");
  const std::optional<SavedAccount> saved = SavedAccount::Load();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->account, "newpilot");
  EXPECT_EQ(saved->password, "pw-new");
  // The box shows the password to the player, but the preference file and the log must stay free
  // of it.
  EXPECT_EQ(ReadFile(eng::Prefs::FilePath()).find("pw-new"), std::string::npos);
  for (const eng::LogLine& line : eng::Log::Lines()) {
    EXPECT_EQ(line.text.find("pw-new"), std::string::npos) << line.text;
  }
}

TEST_F(AccountTest, VerificationCodeButtonCountsDownSixtySeconds) {
  Start();
  GoOnline();
  OpenRegisterPage();
  // The mobile input is still empty, so the click gives a tip and starts no countdown: the button
  // stays usable.
  ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/VeriCodeBtn"));
  EXPECT_EQ(LastTip(), LoginPanel::kNoMobileTip);
  EXPECT_TRUE(Interactable("RegisterPage/VeriCodeBtn"));
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "nothing was sent";

  SetFieldText("RegisterPage/MobileInputField", "13800000000");
  ASSERT_TRUE(driver().Click("LoginPanel/RegisterPage/VeriCodeBtn"));
  const auto sent = logic.Expect<proto::CSGetVerificationNum>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->mobile, "13800000000");

  // Engine time from here on: each number shows for exactly 64 frames of 1/64 s.
  host().SetPaced(false);
  // The countdown takes 60 * 64 = 3840 frames. In each round the number must survive 63 frames and
  // change on the 64th, which catches a countdown that is off by a single frame. After "1s" the
  // label goes straight back to its normal text; "0s" is not shown.
  for (int seconds = 60; seconds >= 1; --seconds) {
    const std::string shown = std::to_string(seconds) + "s";
    ASSERT_EQ(Text("RegisterPage/VeriCodeBtn/Text"), shown);
    ASSERT_FALSE(Interactable("RegisterPage/VeriCodeBtn")) << shown;
    host().RunFrames(63);
    ASSERT_EQ(Text("RegisterPage/VeriCodeBtn/Text"), shown) << "still within its second";
    host().RunFrames(1);
  }
  EXPECT_EQ(Text("RegisterPage/VeriCodeBtn/Text"), "获取");
  EXPECT_TRUE(Interactable("RegisterPage/VeriCodeBtn"));
}

TEST_F(AccountTest, GuestRegistrationGoesOutOncePerDeviceUnlessTesting) {
  Start();
  GoOnline();
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/KeyRegisterBtn"));
  EXPECT_FALSE(Interactable("OnlineOptionList/KeyRegisterBtn"));
  std::unique_ptr<NetMsg> sent = logic.ExpectMessage(proto::CSRegister::kName);
  ASSERT_TRUE(sent);
  sent->ReadString();
  // Mode 2 marks a guest and mode 1 a registration by phone. This test writes no channel file, so
  // the channel is 0.
  EXPECT_EQ(sent->ReadInt(), 2) << "registerMode";
  EXPECT_EQ(sent->ReadInt(), 0) << "channel";
  EXPECT_EQ(sent->Remaining(), 0u) << "nothing after the channel";
  // The mark is stored once the request is out, before the server has replied. The default of -1
  // tells a missing key from a stored value.
  EXPECT_EQ(eng::Prefs::ReadInt(LoginPanel::kKeyRegisterKey, -1), 1);

  ASSERT_TRUE(logic.Send(proto::SCRegisterBack{1, "guest10001", "Gq7pX2mZ"}));
  ASSERT_TRUE(RunUntil([] { return TipPanel::instance.get() != nullptr; }));
  EXPECT_EQ(TipPanel::instance->tipText,
            "账号注册成功\n账号:guest10001\n密码:Gq7pX2mZ\n(请截图保存)");
  EXPECT_EQ(FieldText("LoginPage/AccInputField"), "guest10001");
  EXPECT_EQ(FieldText("LoginPage/PassInputField"), "Gq7pX2mZ");
  // The phone registration button comes back after a reply, but this one does not, even on
  // success.
  EXPECT_FALSE(Interactable("OnlineOptionList/KeyRegisterBtn")) << "stays disabled";

  // The next run on this device: the saved account fills the page, and the
  // guest button only tips.
  NetCenter::client().Close();
  Start();
  GoOnline();
  EXPECT_EQ(FieldText("LoginPage/AccInputField"), "guest10001");
  EXPECT_EQ(FieldText("LoginPage/PassInputField"), "Gq7pX2mZ");
  // In the new run the button can be clicked at first. The click finds the stored mark, gives the
  // tip and disables the button.
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/KeyRegisterBtn"));
  EXPECT_EQ(LastTip(), LoginPanel::kGuestDoneTip);
  EXPECT_FALSE(Interactable("OnlineOptionList/KeyRegisterBtn"));
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "nothing was sent";

  // With the root's test switch the request goes out again.
  NetCenter::client().Close();
  // The mark from the first run is still stored, so a request going out here shows that the switch
  // overrides it.
  Start(/*isTest=*/true);
  GoOnline();
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/KeyRegisterBtn"));
  EXPECT_TRUE(Next(logic, proto::CSRegister::kName));
}

TEST_F(AccountTest, AGuestRegistrationThatNeverLeftDoesNotLockTheDeviceOut) {
  Start();
  GoOnline();
  // The connection is closed before the click, so the request cannot leave. The mark must then
  // stay unset, or the device would lose its one guest registration without having an account.
  NetCenter::client().Close();
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/KeyRegisterBtn"));
  ASSERT_NE(TipPanel::instance.get(), nullptr) << "the disconnect box";
  // The type tells this box from the one for a new account, which has type 0.
  EXPECT_EQ(TipPanel::instance->tipType, -2);
  EXPECT_FALSE(eng::Prefs::Has(LoginPanel::kKeyRegisterKey));

  Start();
  GoOnline();
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/KeyRegisterBtn"));
  // The first attempt left no mark, so this request goes out without the test switch. The mark
  // appears now that it has been sent.
  EXPECT_TRUE(Next(logic, proto::CSRegister::kName)) << "the device may try again";
  EXPECT_TRUE(eng::Prefs::Has(LoginPanel::kKeyRegisterKey));
}

TEST_F(AccountTest, TheAgreementToggleGatesTheJoinButtonWhichOpensTheLobby) {
  Start();
  LogIn("pilot7", "pw-7", proto::SCLoginBack{0, "pilot7", "pw-7", kProfile});
  ASSERT_TRUE(RunUntil([this] { return Active("JoinGameBtn"); }));
  // The toggle is already on after the login, so it is switched off first; switching it on again
  // must bring the button back.
  ASSERT_TRUE(driver().Toggle("LoginPanel/IsReadProtocol", false));
  EXPECT_FALSE(Active("JoinGameBtn"));
  ASSERT_TRUE(driver().Toggle("LoginPanel/IsReadProtocol", true));
  EXPECT_TRUE(Active("JoinGameBtn"));

  ASSERT_TRUE(driver().Click("LoginPanel/JoinGameBtn"));
  EXPECT_TRUE(driver().ExpectClosed("LoginPanel"));
  EXPECT_TRUE(driver().ExpectOpen("MainPanel"));
  // The instance pointer is cleared as soon as the panel closes, while its scene object is looked
  // for further down, after two more frames.
  EXPECT_EQ(LoginPanel::instance.get(), nullptr);
  ASSERT_NE(MainPanel::instance.get(), nullptr);
  EXPECT_EQ(MainPanel::instance->layer, PanelLayer::Panel);
  // The closed panel must have taken its handlers out of the dispatcher, so that a late reply does
  // not reach a panel that is gone.
  for (const char* name : {"SCVersionCheckBack", "SCLoginBack", "SCRegisterBack"}) {
    EXPECT_FALSE(NetCenter::client().dispatcher.HasHandler(name)) << name;
  }
  // The name comes from the profile that the login reply filled in.
  EXPECT_TRUE(driver().ExpectText("MainPanel/PlayerInfo/PlayerNameText", "飞行员 : 飞鹰"));
  host().RunFrames(2);
  EXPECT_EQ(scene().Find("Canvas/Panel/LoginPanel(Clone)"), nullptr) << "its copy is gone";

  // No frame runs between closing and the check, so the pointer has to be cleared by ClosePanel
  // itself.
  panels().ClosePanel(MainPanel::kTypeName);
  EXPECT_EQ(MainPanel::instance.get(), nullptr) << "a closed lobby reads as absent at once";
}

TEST_F(AccountTest, AgreementAndPasswordEntriesOpenTheirPanels) {
  // The start screen opens these panels by name, so both the type and a template of that name have
  // to exist before the clicks.
  PanelMgr::RegisterType<StubProtocolPanel>();
  PanelMgr::RegisterType<StubFindWordPanel>();
  WriteTemplate(kProtocolPanel, R"({"name": "ProtocolPanel"})");
  WriteTemplate(kFindWordPanel, R"({"name": "FindWordPanel"})");
  StubProtocolPanel::opened.clear();
  StubFindWordPanel::opened.clear();

  Start();
  GoOnline();
  ASSERT_TRUE(driver().Click("LoginPanel/TopRightTran/FindWordBtn"));
  // The panel is closed in between so that the second button opens it afresh and Init runs again.
  panels().ClosePanel(kFindWordPanel);
  ASSERT_TRUE(driver().Click("LoginPanel/TopRightTran/ChangeWordBtn"));
  ASSERT_EQ(StubFindWordPanel::opened.size(), 2u);
  // Both buttons open the same panel; the argument tells them apart, 1 for FindWordBtn and 2 for
  // ChangeWordBtn.
  EXPECT_EQ(StubFindWordPanel::opened[0], PanelArgs{1});
  EXPECT_EQ(StubFindWordPanel::opened[1], PanelArgs{2});

  // Login through the saved-nothing page, then the agreement text.
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineOptionList/LoginBtn"));
  // LogIn() begins with GoOnline(), which has already run here, so the login steps are done one by
  // one.
  SetFieldText("LoginPage/AccInputField", "pilot7");
  SetFieldText("LoginPage/PassInputField", "pw-7");
  ASSERT_TRUE(driver().Click("LoginPanel/LoginPage/LoginGameBtn"));
  ASSERT_TRUE(logic.ExpectMessage(proto::CSLogin::kName));
  ASSERT_TRUE(logic.Send(proto::SCLoginBack{0, "pilot7", "pw-7", kProfile}));
  ASSERT_TRUE(RunUntil([this] { return Active("IsReadProtocol"); }));
  // The click lands on the text inside the toggle's label, which opens the agreement without
  // arguments.
  ASSERT_TRUE(driver().Click("LoginPanel/IsReadProtocol/Label/Text"));
  ASSERT_EQ(StubProtocolPanel::opened.size(), 1u);
  EXPECT_TRUE(StubProtocolPanel::opened[0].empty());
}

}  // namespace
}  // namespace aero::test
