// The start screen: its template and first state, the solo entry, the online
// entry through a load-balance server to a logic server, the connect
// failures, and the version check's answer in every combination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "front/update_download.h"
#include "front_world.h"
#include "net/catalogue/service_msgs.h"
#include "shell/root.h"

namespace aero::test {
namespace {

using StartScreenTest = FrontWorld;

// Start runs without a click after it, so what is checked here is the state the screen opens in,
// before either entry is used.
TEST_F(StartScreenTest, ShowsTheOfflineStateWithEveryWidgetOfItsTemplate) {
  Start();
  // Paths are relative to the screen's own root, with a slash for each step down. The same widget
  // name can stand under several pages, so CloseBtn or AccInputField needs its page in front to be
  // unambiguous.
  const std::vector<std::string> paths = {"VersionText",
                                          "SoloBtn",
                                          "SoloOptionList",
                                          "SoloOptionList/ControlPracticeBtn",
                                          "SoloOptionList/ShootPracticeBtn",
                                          "SoloOptionList/FightPracticeBtn",
                                          "OnlineBtn",
                                          "OnlineOptionList",
                                          "OnlineOptionList/LoginBtn",
                                          "OnlineOptionList/RegisterBtn",
                                          "OnlineOptionList/KeyRegisterBtn",
                                          "TopRightTran",
                                          "TopRightTran/FindWordBtn",
                                          "TopRightTran/ChangeWordBtn",
                                          "Notice",
                                          "Notice/NoticeContent/Text",
                                          "LoginPage",
                                          "LoginPage/AccInputField",
                                          "LoginPage/PassInputField",
                                          "LoginPage/LoginGameBtn",
                                          "LoginPage/CloseBtn",
                                          "RegisterPage",
                                          "RegisterPage/AccInputField",
                                          "RegisterPage/PassInputField",
                                          "RegisterPage/NameInputField",
                                          "RegisterPage/MobileInputField",
                                          "RegisterPage/VeriCodeInputField",
                                          "RegisterPage/IDNameInputField",
                                          "RegisterPage/IDInputField",
                                          "RegisterPage/VeriCodeBtn",
                                          "RegisterPage/VeriCodeBtn/Text",
                                          "RegisterPage/RegisterBtn",
                                          "RegisterPage/CloseBtn",
                                          "JoinGameBtn",
                                          "IsReadProtocol",
                                          "IsReadProtocol/Label/Text",
                                          "TipText",
                                          "ProgressTipText"};
  // EXPECT rather than ASSERT, so one run names each missing path instead of stopping at the
  // first.
  for (const std::string& path : paths) EXPECT_NE(Node(path), nullptr) << path;
  EXPECT_FALSE(Logged("start screen:")) << "every widget was found";

  for (const char* shown : {"SoloBtn", "OnlineBtn", "VersionText"}) {
    EXPECT_TRUE(Active(shown)) << shown;
  }
  // Each of these names was found by the lookup above, so a false here means the node is switched
  // off and not that it is absent.
  for (const char* hidden : {"SoloOptionList", "OnlineOptionList", "TopRightTran", "Notice",
                             "LoginPage", "RegisterPage", "JoinGameBtn", "IsReadProtocol"}) {
    EXPECT_FALSE(Active(hidden)) << hidden;
  }
  EXPECT_TRUE(Interactable("SoloBtn"));
  EXPECT_TRUE(Interactable("OnlineBtn"));
  EXPECT_EQ(Text("VersionText"), "Version : 1.0.0");
  EXPECT_EQ(Text("RegisterPage/VeriCodeBtn/Text"), "获取");
  Root* root = made.root.get();
  EXPECT_TRUE(root->MainCamera->ownActive());
  EXPECT_FALSE(root->MainPanelDemo->ownActive());
  // The layer is checked twice: as the value the panel holds, and as the scene node its skin
  // really hangs under.
  EXPECT_EQ(screen()->layer, PanelLayer::Panel);
  EXPECT_EQ(Skin()->parent()->name(), "Panel");
}

// SoloBtn is a toggle. The first click opens the list and the second, at the end, closes it; the
// practice clicks between them must leave it open, or the last check would see it open again.
TEST_F(StartScreenTest, SoloEntryFlipsThePracticeListAndThePracticeModesOnlyTip) {
  Start();
  ASSERT_TRUE(driver().Click("LoginPanel/SoloBtn"));
  EXPECT_TRUE(Active("SoloOptionList"));

  const struct {
    const char* button;
    const char* tip;
  } practice[] = {
      {"ControlPracticeBtn", "操作训练-暂未开放"},
      {"ShootPracticeBtn", "射击训练-暂未开放"},
      {"FightPracticeBtn", "模拟对战-暂未开放"},
  };
  for (const auto& p : practice) {
    // The driver's paths begin with the panel's name, while Active and Interactable take paths
    // inside the start screen.
    ASSERT_TRUE(driver().Click(std::string("LoginPanel/SoloOptionList/") + p.button)) << p.button;
    // This has to stop the test when the list is empty, because back() below needs at least one
    // element.
    ASSERT_FALSE(ShownTips().empty());
    // The newest tip is compared, since tips from earlier rounds may still be in the list.
    EXPECT_EQ(ShownTips().back(), p.tip);
  }
  EXPECT_TRUE(Active("SoloOptionList")) << "a practice button changes nothing else";
  EXPECT_TRUE(Interactable("SoloBtn") && Interactable("OnlineBtn"));
  // The whole solo part runs offline: the load-balance server has not been contacted by any of the
  // clicks.
  EXPECT_EQ(balance.ConnectionCount(), 0);

  ASSERT_TRUE(driver().Click("LoginPanel/SoloBtn"));
  EXPECT_FALSE(Active("SoloOptionList"));
}

TEST_F(StartScreenTest, OnlineEntryReachesTheLogicServerAndChecksTheVersion) {
  Start();
  // The practice list is opened first so that its being hidden after the online click proves
  // something; it starts out hidden anyway.
  ASSERT_TRUE(driver().Click("LoginPanel/SoloBtn"));
  // The null handler holds the reply back until the Send further down, which leaves time to look
  // at the screen while it waits.
  logic.OnMessage(std::string(proto::CSVersionCheck::kName), nullptr);  // answered below
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineBtn"));
  EXPECT_FALSE(Interactable("SoloBtn"));
  EXPECT_FALSE(Interactable("OnlineBtn"));
  EXPECT_FALSE(Active("SoloOptionList"));

  // The order of the two servers matters: the load-balance server is asked for an address first,
  // and the version check then goes to the logic server it named.
  EXPECT_TRUE(Next(balance, proto::CSServerInfo::kName));
  const auto check = Next<proto::CSVersionCheck>(logic);
  ASSERT_TRUE(check);
  EXPECT_EQ(check->version, "1.0.0");
  EXPECT_FALSE(Active("TopRightTran")) << "connecting: nothing more until the reply";

  // No notice, not outdated, no download address: the plain case, which leads straight to the
  // online options with neither a notice nor an update box.
  ASSERT_TRUE(logic.Send(proto::SCVersionCheckBack{"", 0, ""}));
  ASSERT_TRUE(RunUntil([this] { return Active("TopRightTran"); }));
  EXPECT_TRUE(Active("OnlineOptionList"));
  EXPECT_FALSE(Active("Notice"));
  EXPECT_FALSE(Interactable("SoloBtn")) << "only a connect failure gives the entries back";
  EXPECT_FALSE(Interactable("OnlineBtn"));
  EXPECT_EQ(TipPanel::instance.get(), nullptr);
}

TEST_F(StartScreenTest, ConnectFailureTipsAndGivesTheEntriesBackForASecondTry) {
  TestServer closed;
  ASSERT_TRUE(closed.Listening());
  // Listening first gives the server a real port. Once it stops, that address is well formed but
  // takes no connection, which is what both cases need.
  closed.StopListening();
  TestServer redirectToClosed;
  ASSERT_TRUE(redirectToClosed.Listening());
  // Here the load-balance step succeeds and hands out the closed address, so the failure comes one
  // step later, at the logic server.
  redirectToClosed.RedirectTo(closed);

  const struct {
    const char* what;
    TestServer* firstBalance;
  } cases[] = {
      {"load-balance server unreachable, no downloaded address", &closed},
      {"logic server unreachable", &redirectToClosed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    PointBalanceAt(c.firstBalance->ClientHost(), c.firstBalance->Port());
    ASSERT_TRUE(driver().Click("LoginPanel/OnlineBtn"));
    ASSERT_TRUE(RunUntil([this] { return TipShown(LoginPanel::kConnectFailedTip); }));
    EXPECT_TRUE(Interactable("SoloBtn"));
    EXPECT_TRUE(Interactable("OnlineBtn"));
    EXPECT_FALSE(Active("SoloOptionList"));
    EXPECT_FALSE(Active("OnlineOptionList"));

    // The same logic server serves both cases, so the check below compares with this count and
    // holds whatever the earlier case left behind.
    const int before = logic.CountOf(proto::CSVersionCheck::kName);
    PointBalanceAt(balance.ClientHost(), balance.Port());
    ASSERT_TRUE(driver().Click("LoginPanel/OnlineBtn"));
    EXPECT_FALSE(Interactable("OnlineBtn"));
    ASSERT_TRUE(RunUntil([this] { return Active("OnlineOptionList"); }))
        << "the second tap connects again";
    EXPECT_EQ(logic.CountOf(proto::CSVersionCheck::kName), before + 1);
    while (logic.QueuedCount() > 0) logic.NextMessage();
    // The queue is emptied and the connection closed so that the next case starts unconnected and
    // with no old messages to read.
    NetCenter::client().Close();
  }
}

// Four kinds of saved login, two notices and two outdated values give 16 combinations, each with a
// fresh start screen.
TEST_F(StartScreenTest, VersionReplyTable) {
  enum class Saved { None, AccountOnly, PasswordOnly, Both };
  const Saved savedKinds[] = {Saved::None, Saved::AccountOnly, Saved::PasswordOnly, Saved::Both};
  const char* const notices[] = {"", "今晚维护\n22:00-23:00"};
  const std::string url = "https://example.invalid/pkg/aerolark-1.0.1.apk";
  for (Saved saved : savedKinds) {
    for (const char* notice : notices) {
      for (int outdated : {0, 1}) {
        SCOPED_TRACE("saved " + std::to_string(static_cast<int>(saved)) + ", notice \"" + notice +
                     "\", outdated " + std::to_string(outdated));
        // Both stores outlive a round, so they are cleared first. Without this, the account
        // written for AccountOnly would still be there for PasswordOnly and turn that round into
        // Both.
        eng::Prefs::Remove(SavedAccount::kAccountKey);
        eng::CredentialStore::Delete(SavedAccount::kPasswordKey);
        if (saved == Saved::AccountOnly || saved == Saved::Both) {
          eng::Prefs::WriteString(SavedAccount::kAccountKey, "pilot7");
        }
        if (saved == Saved::PasswordOnly || saved == Saved::Both) {
          eng::CredentialStore::Set(SavedAccount::kPasswordKey, "pw-7");
        }
        // The answer is set up before GoOnline, because the version check is sent and answered
        // during that call.
        AnswerVersionCheck({notice, outdated, outdated ? url : ""});
        Start();
        GoOnline();

        EXPECT_TRUE(Active("TopRightTran"));
        // The notice page depends on the text alone: it shows in the outdated rounds as well,
        // beside the update box.
        EXPECT_EQ(Active("Notice"), notice[0] != '\0');
        if (notice[0] != '\0') {
          EXPECT_EQ(Text("Notice/NoticeContent/Text"), notice);
        }
        EXPECT_FALSE(Interactable("SoloBtn"));
        EXPECT_FALSE(Interactable("OnlineBtn"));
        TipPanel* box = TipPanel::instance.get();
        if (outdated) {
          ASSERT_NE(box, nullptr) << "the update offer";
          EXPECT_EQ(box->tipType, -1);
          EXPECT_EQ(box->tipText, LoginPanel::kUpdateOfferText);
          EXPECT_EQ(screen()->updateUrl, url);
          EXPECT_FALSE(Active("OnlineOptionList"));
        } else {
          EXPECT_EQ(box, nullptr);
          EXPECT_TRUE(Active("OnlineOptionList"));
          EXPECT_TRUE(screen()->updateUrl.empty());
        }
        // The login fields are filled in 2 of the 16 rounds: Both with outdated 0, once for each
        // notice. Half a login, such as the account alone, leaves both fields blank, and so does
        // an outdated client with a full one.
        const bool filled = saved == Saved::Both && !outdated;
        EXPECT_EQ(FieldText("LoginPage/AccInputField"), filled ? "pilot7" : "");
        EXPECT_EQ(FieldText("LoginPage/PassInputField"), filled ? "pw-7" : "");
        // Closing here makes the next round connect anew and send its own version check.
        NetCenter::client().Close();
      }
    }
  }
}

TEST_F(StartScreenTest, UpdateBoxOkReachesTheStartScreenAndCancelQuits) {
  const std::string url = "https://example.invalid/pkg/aerolark-1.0.1.apk";
  // Set once and used by both passes below: the first presses OK in the update box, the second
  // Cancel.
  AnswerVersionCheck({"", 1, url});
  Start();
  GoOnline();
  ASSERT_TRUE(driver().ExpectOpen("TipPanel"));
  ASSERT_TRUE(driver().Click("TipPanel/AffirmBtn"));
  EXPECT_TRUE(driver().ExpectClosed("TipPanel"));
  // Either tip proves that OK reached the start screen. The host ends in .invalid, a name reserved
  // never to resolve, so the download may already have failed by the time the text is read.
  EXPECT_TRUE(RunUntil([this] {
    const std::string tip = Text("TipText");
    return tip == UpdateDownload::kDownloadingTip || tip == UpdateDownload::kErrorTip;
  })) << "OK starts the download";
  // This also shows that no quit is pending before the second pass, so the one seen at the end
  // comes from Cancel.
  EXPECT_FALSE(eng::App::QuitRequested());
  EXPECT_FALSE(Active("OnlineOptionList")) << "nothing offers the online options after OK";
  NetCenter::client().Close();

  // OK has used up the first box, so a new start screen goes online again to get another.
  Start();
  GoOnline();
  ASSERT_TRUE(driver().Click("TipPanel/CancelBtn"));
  EXPECT_TRUE(eng::App::QuitRequested());
}

TEST_F(StartScreenTest, AVersionReplyAfterTheStartScreenClosedIsNotHandled) {
  logic.OnMessage(std::string(proto::CSVersionCheck::kName), nullptr);
  Start();
  ASSERT_TRUE(driver().Click("LoginPanel/OnlineBtn"));
  // Waiting for the request before closing the panel makes the reply below a late one, to a
  // question the screen really asked.
  ASSERT_TRUE(Next(logic, proto::CSVersionCheck::kName));

  panels().ClosePanel(LoginPanel::kTypeName);
  EXPECT_EQ(screen(), nullptr) << "a closed start screen reads as absent at once";
  // The handlers must go with the panel, since a reply delivered to one left behind would reach a
  // screen that is closed.
  for (const char* name : {"SCVersionCheckBack", "SCLoginBack", "SCRegisterBack"}) {
    EXPECT_FALSE(NetCenter::client().dispatcher.HasHandler(name)) << name;
  }
  // This reply carries a notice, outdated 1 and an address, so a handler still in place would
  // bring up the update box that the check below looks for.
  ASSERT_TRUE(logic.Send(proto::SCVersionCheckBack{"公告", 1, "https://example.invalid/a.apk"}));
  // A tip behind it shows that the reply has been taken off the queue.
  ASSERT_TRUE(logic.Send(proto::SCErrorTip{"marker", 0}));
  ASSERT_TRUE(RunUntil([this] { return TipShown("marker"); }));
  EXPECT_EQ(TipPanel::instance.get(), nullptr) << "no update box from a closed screen";
  EXPECT_FALSE(panels().IsOpen(LoginPanel::kTypeName));
}

}  // namespace
}  // namespace aero::test
