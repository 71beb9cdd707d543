#pragma once
// The lobby (on the Panel layer), opened after login and after every fight,
// closed by its own fight-start routine. It shows the pilot's information,
// the match buttons, the rooms and teams, and hands a fight over to the
// battle: one aircraft per fighter record, then the battle HUD.
//
// Handlers, from OnShowing to OnClosing, in this order: "SCFightStart",
// "SCStartMatchBack", "SCCancelMatchBack", "SCRoomInfo", "SCNoRoomInfo",
// "SCLeaveRoomBack", "SCGetSkinInfoBack", "SCSaveSkinNumBack",
// "SCGetScienceBack", "SCGetRankInfoBack", "SCIntegrityAccInfoBack",
// "SCGetMailInfoBack", "SCGetLineInfoBack", "SCChangeLineBack",
// "SCSimulationLoginBack". The app-wide services reach it through the lobby
// hooks (ShowPanelInfo, SetNewMailTip, the line-change outcomes) installed by
// RegisterFrontPanels. Main thread only.
//
// main_panel.cpp: life cycle, player information, side buttons;
// main_panel_room.cpp: rooms and teams; main_panel_match.cpp: matching and
// the countdown; main_panel_fight_start.cpp: the fight-start routine;
// main_panel_pages.cpp: the side pages' buttons and replies;
// main_panel_paints.cpp, main_panel_science.cpp: the paint and science pages;
// main_panel_rank.cpp, main_panel_mail.cpp: the rank list and the mail;
// main_panel_lines.cpp: server lines and the silent re-login;
// main_panel_real_name.cpp: the real-name page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "front/reply_watch.h"
#include "net/catalogue/battle_msgs.h"
#include "net/net_msg.h"
#include "shell/panel_base.h"

namespace eng {
class RigidBody;
class UiButton;
}  // namespace eng

namespace aero {

class MainPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "MainPanel";
  const char* TypeName() const override { return kTypeName; }

  // Texts and resources of the lobby.
  static constexpr const char* kGuestMark = "游客";
  static constexpr const char* kSkinPrefix = "color/Mat_";
  static constexpr const char* kPlayerTemplate = "Player";
  static constexpr const char* kDemoModelPath = "FlyDemo/Graph/Model/planemodel";
  static constexpr const char* kNoRoomIdTip = "请输入房间ID";
  static constexpr const char* kCountDownTip = "开战倒计时";
  static constexpr const char* kCountSound = "Music/Other/Count";
  static constexpr const char* kTakeOffSound = "Music/Jet_plus";
  static constexpr const char* kReadyCaption = "准备就绪";
  static constexpr const char* kUnreadyCaption = "取消就绪";
  static constexpr float kCountDownSeconds = 5;

  // The lobby; set by Init. A closed lobby reads as absent.
  static inline eng::Ref<MainPanel> instance;

  // Widgets and nodes found under the template copy by OnShowing.
  eng::Ref<eng::RigidBody> demoBody;
  eng::Ref<eng::SceneObject> skinRoot;
  eng::Ref<eng::SceneObject> playerInfo;
  eng::Ref<eng::SceneObject> otherInfo;
  eng::Ref<eng::SceneObject> waitImg;
  eng::Ref<eng::SceneObject> roomGroup;
  eng::Ref<eng::SceneObject> roomInfo;
  eng::Ref<eng::SceneObject> skinInfo;
  eng::Ref<eng::SceneObject> scienceInfo;
  eng::Ref<eng::SceneObject> rankInfo;
  eng::Ref<eng::SceneObject> accInfoPage;
  eng::Ref<eng::SceneObject> mailInfo;
  eng::Ref<eng::SceneObject> lineInfo;
  eng::Ref<eng::UiButton> cancelBtn;
  eng::Ref<eng::UiButton> MatchBtn1;
  eng::Ref<eng::UiButton> MatchBtn2;
  eng::Ref<eng::UiButton> MatchBtn3;
  eng::Ref<eng::UiButton> accInfoBtn;
  eng::Ref<eng::UiButton> mailBtn;
  eng::Ref<eng::UiButton> setBtn;
  eng::Ref<eng::UiButton> rankInfoBtn;
  eng::Ref<eng::UiButton> unionInfoBtn;
  eng::Ref<eng::UiButton> colorInfoBtn;
  eng::Ref<eng::UiButton> scienceBtn;
  eng::Ref<eng::UiButton> changeLineBtn;
  int selectSkinNum = 0;
  // The aircraft template cloned per fighter; empty when it did not load.
  std::string playerTemplate;
  eng::Ref<eng::SceneObject> scienceObj;
  eng::Ref<eng::SceneObject> rankObj;
  eng::Ref<eng::SceneObject> mailObj;
  eng::Ref<eng::SceneObject> lineObj;
  // True from a successful "SCStartMatchBack" to "SCCancelMatchBack" or
  // "SCFightStart".
  bool Matching = false;
  // The server line chosen on the line page.
  std::string connIp;
  int connPort = 0;

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;
  void OnClosed() override;
  // Ends the waits for replies that did not come (reply_watch.h).
  void OnFrame() override;

  // The player information block from the profile.
  void ShowPanelInfo();
  // Interactable state of the eight side buttons.
  void SetOtherBtn(bool on);
  void AddOtherBtnEvent();
  void OnSetBtn();

  // ---- rooms and teams (main_panel_room.cpp)
  void AddRoomBtnEvent();
  void OnMatchBtn2();
  void OnCreateBtn();
  void OnCreatePageCloseBtn();
  void OnCreateRoomBtn();
  void OnJoinBtn();
  void OnJoinPageCloseBtn();
  void OnJoinRoomBtn();
  void OnRapidJoinBtn();
  void OnStartBtn();
  void OnReadyBtn();
  void OnOffBtn();
  void OnTeamBtn();
  void OnCancelPassWordBtn();
  void SCRoomInfo(NetMsg& msg);
  void SCNoRoomInfo(NetMsg& msg);
  void SCLeaveRoomBack(NetMsg& msg);

  // ---- matching and fight start (main_panel_match.cpp,
  // main_panel_fight_start.cpp)
  void OnMatchBtn1();
  void OnMatchBtn3();
  void OnCancelBtn();
  void SCStartMatchBack(NetMsg& msg);
  void SCCancelMatchBack(NetMsg& msg);
  void SCFightStart(NetMsg& msg);
  eng::Routine MatchWaitIE();
  eng::Routine FightCountDownIE();
  // Owns its copy of the message for its whole run.
  eng::Routine StartFightIE(NetMsg msg);
  // True while a fight-start routine runs.
  bool fightStarting() const { return fightStarting_; }

  // ---- side pages (main_panel_pages.cpp): their pages open and close; the
  // pages' own content comes with their replies.
  void SetNewMailTip();
  void OnRankCloseBtn();
  void OnRankInfoBtn();
  void OnGetDayAwardBtn1();
  void OnGetDayAwardBtn2();
  void OnAccInfoBtn();
  void OnAccInfoCloseBtn();
  void OnVeriCodeBtn();
  void OnRegisterBtn();
  void OnMailCloseBtn();
  void OnMailBtn();
  void OnLineCloseBtn();
  void OnChangeLineBtn();
  void ChangeLineFail();
  void ChangeLineSuccess();
  void SCGetRankInfoBack(NetMsg& msg);
  void SCIntegrityAccInfoBack(NetMsg& msg);
  void SCGetMailInfoBack(NetMsg& msg);
  void SCGetLineInfoBack(NetMsg& msg);
  void SCChangeLineBack(NetMsg& msg);
  void SCSimulationLoginBack(NetMsg& msg);

  // ---- paint and science pages (main_panel_paints.cpp,
  // main_panel_science.cpp)
  static constexpr int kPaintCount = 7;
  // Loads "color/Mat_" + skinNum for the paints 0 to 6 and gives `demo`'s
  // model its own copy; any other number, or a demo without its model,
  // changes nothing. True when the paint was applied.
  static bool ApplyPaint(eng::SceneObject* demo, int skinNum);
  // A paint button's caption; "" for a number that is not a paint.
  static const char* SkinCaption(int skinNum, bool unlocked);
  // A research row's property text: name, " : ", the value with two decimals.
  static std::string PropertyText(const std::string& name, float value);
  void AddSkinBtnEvent();
  void OnColorInfoBtn();
  void OnSkinBackBtn();
  void OnSkinSaveBtn();
  void SCGetSkinInfoBack(NetMsg& msg);
  void SCSaveSkinNumBack(NetMsg& msg);
  void OnScienceBtn();
  void OnScienceCloseBtn();
  void SCGetScienceBack(NetMsg& msg);
  // Counts `row`'s time down once a second; one second after it shows 0 it
  // sends "CSScienceIsOk", even when the row is gone by then.
  eng::Routine ScienceTimeIE(eng::Ref<eng::SceneObject> row, int64_t secondsLeft,
                             int32_t scienceId);

  // ---- server lines (main_panel_lines.cpp, line_item.cpp) and the
  // real-name page (main_panel_real_name.cpp)
  static constexpr const char* kLineOkTip = "切换线路成功";
  static constexpr const char* kLineFailTip = "切换线路失败,请稍后再试";
  static constexpr const char* kLineAddressFault = "切换线路连接IP或端口异常";
  static constexpr const char* kConnectFailedTip = "网络连接失败,请检查网络";
  static constexpr const char* kNoMobileTip = "请输入手机号";
  static constexpr const char* kVeriCodeCaption = "获取";
  static constexpr int kVeriCodeSeconds = 60;
  // A line row's change button: locks the page and asks the server for the
  // move to ip:port.
  void ChangeLineTo(const std::string& ip, int port);
  // Interactable state of the "ChangeBtn" of every shown line row.
  void SetLineRowsInteractable(bool on);
  // A new, not yet started re-send countdown of the code button.
  eng::Routine VeriCodeTimeIE();

  // Widget helpers shared by the lobby's files; each does nothing when its
  // target is gone.
  eng::SceneObject* Child(std::string_view path) const;
  template <class T>
  T* ChildWidget(std::string_view path) const;
  void OnClick(const eng::Ref<eng::UiButton>& button, void (MainPanel::*method)());
  void OnClick(std::string_view path, void (MainPanel::*method)());
  static void Show(const eng::Ref<eng::SceneObject>& node, bool on);
  static void Show(const eng::Ref<eng::UiButton>& button, bool on);
  static void SetInteractable(const eng::Ref<eng::UiButton>& button, bool on);
  void SetText(std::string_view path, const std::string& text) const;
  static void Tip(const std::string& text);
  // Holds the buttons a request locked until one of `replies` arrives; no
  // reply within the connection's reply time-out, or the connection going
  // down, runs `giveBack` after the connect-failure tip.
  void AwaitReply(std::string key, std::vector<std::string> replies, void (MainPanel::*giveBack)(),
                  bool needsConnection = true, const char* tip = kConnectFailedTip);
  // True while the wait `key` runs.
  bool AwaitingReply(std::string_view key) const { return replies_.Waiting(key); }

 private:
  void FindWidgets();
  void AddHandlers();
  void RemoveHandlers();
  void PaintDemoAircraft();
  void SetMatchButtons(bool shown, bool interactable);
  void SetMatchInteractable(bool on);
  void SetRoomRequestButtons(bool interactable);
  void DestroyMemberRows();
  // One fighter record of the fight start: the aircraft, when the fighter is
  // on the roster. Own ammunition counts go to `ownAmmo`.
  void BuildFighter(float posSyncInterval, float rebirthInterval, const proto::FighterRecord& r,
                    int ownAmmo[3]);
  void FinishFightStart(int fightTime, int fightMode, const int ownAmmo[3]);
  void SetRing(float fill, const std::string& time);
  void OpenSidePage(const eng::Ref<eng::SceneObject>& page);
  void CloseSidePage(const eng::Ref<eng::SceneObject>& page);

  bool fightStarting_ = false;
  ReplyWatch replies_;

  // Give-backs of requests that had no answer.
  void MatchUnanswered();
  void CancelUnanswered();
  void AwaitRoom();
  void RoomRequestUnanswered();
  void SaveSkinUnanswered();
  void ScienceUnanswered();
  void RankUnanswered();
  void MailUnanswered();
  void RealNameUnanswered();
  void ChangeLineUnanswered();
  void SilentLoginUnanswered();

  // ---- server lines: the line the player is on (the row marked current),
  // to go back to when the chosen line cannot be reached; whether a connect
  // of a line change is under way (other connects' outcomes are not the
  // page's), and whether it is that way back.
  void SilentLogin();
  void UnlockLinePage();
  // The chosen line cannot be used: back to the line the player was on.
  void LineChangeFailed();
  std::string currentLineIp_;
  int currentLinePort_ = 0;
  bool lineChanging_ = false;
  bool returningToLine_ = false;
  // The new line is reached and the silent login there is unanswered yet;
  // the move counts as done only with its answer.
  bool loggingInToLine_ = false;
};

}  // namespace aero
