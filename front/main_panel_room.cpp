// The lobby's rooms and teams: the create/join group under "RoomGroup" and
// the room page under "RoomInfo", rebuilt from every "SCRoomInfo".
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "front/lobby_format.h"
#include "front/main_panel.h"
#include "front/room_member_item.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"

namespace aero {
namespace {

// The template row that SCRoomInfo copies once per member, into the same list; the copies get
// names of their own.
constexpr const char* kMemberRow = "RoomInfo/List/Mask/Content/robj";
constexpr const char* kRoomLabel = "多人对战模式    房间ID : ";
constexpr const char* kOpenState = "            (开放状态)";
constexpr const char* kLockedState = "            (上锁状态)";
void Send(const auto& message) {
  NetCenter::client().Send(proto::Build(message));
}

// A room number typed by the player: the text, without blanks around it and
// with an optional sign, as a decimal int; anything else is 0.
int ParseRoomId(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  // Text that is empty or all blanks ends here; without this test substr would throw on npos.
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  // from_chars accepts a minus but no plus, so the plus is taken off by hand; the inner test then
  // keeps "+-5" from being read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return 0;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "12a" parses as 12 but stops before the end, and a number too large for int sets the error;
  // both give 0.
  if (error != std::errc() || stop != end) return 0;
  return value;
}

// A missing node or input field reads as empty text, the same as a field the player left blank.
std::string FieldText(eng::SceneObject* node) {
  auto* field = node ? node->Get<eng::UiInputField>() : nullptr;
  return field ? field->text() : std::string();
}

void SetRowText(eng::SceneObject& row, std::string_view path, const std::string& text) {
  eng::SceneObject* node = row.Find(path);
  if (auto* widget = node ? node->Get<eng::UiText>() : nullptr) {
    widget->SetText(text);
  } else {
    eng::Log::Error("lobby: room row has no text \"" + std::string(path) + "\"");
  }
}

}  // namespace

void MainPanel::AddRoomBtnEvent() {
  OnClick("RoomGroup/CreateBtn", &MainPanel::OnCreateBtn);
  OnClick("RoomGroup/CreatePage/CloseBtn", &MainPanel::OnCreatePageCloseBtn);
  OnClick("RoomGroup/CreatePage/CreateBtn", &MainPanel::OnCreateRoomBtn);
  OnClick("RoomGroup/JoinBtn", &MainPanel::OnJoinBtn);
  OnClick("RoomGroup/JoinPage/CloseBtn", &MainPanel::OnJoinPageCloseBtn);
  OnClick("RoomGroup/JoinPage/JoinBtn", &MainPanel::OnJoinRoomBtn);
  OnClick("RoomGroup/RapidJoinBtn", &MainPanel::OnRapidJoinBtn);
  OnClick("RoomInfo/StartBtn", &MainPanel::OnStartBtn);
  OnClick("RoomInfo/ReadyBtn", &MainPanel::OnReadyBtn);
  OnClick("RoomInfo/OffBtn", &MainPanel::OnOffBtn);
}

// Toggles the room group. While it is open the other two match buttons are locked; closing it also
// hides both sub-pages, so that the next opening does not start with one of them up.
void MainPanel::OnMatchBtn2() {
  eng::SceneObject* group = roomGroup.get();
  if (!group) return;
  if (group->ownActive()) {
    group->SetOwnActive(false);
    SetInteractable(MatchBtn1, true);
    SetInteractable(MatchBtn3, true);
    Show(Child("RoomGroup/CreatePage"), false);
    Show(Child("RoomGroup/JoinPage"), false);
  } else {
    group->SetOwnActive(true);
    SetInteractable(MatchBtn1, false);
    SetInteractable(MatchBtn3, false);
  }
}

void MainPanel::OnCreateBtn() {
  Show(Child("RoomGroup/CreatePage"), true);
  Show(Child("RoomGroup/JoinPage"), false);
}

void MainPanel::OnCreatePageCloseBtn() {
  Show(Child("RoomGroup/CreatePage"), false);
}

void MainPanel::OnJoinBtn() {
  Show(Child("RoomGroup/JoinPage"), true);
  Show(Child("RoomGroup/CreatePage"), false);
}

void MainPanel::OnJoinPageCloseBtn() {
  Show(Child("RoomGroup/JoinPage"), false);
}

// The request buttons go off with the request and stay off when SCRoomInfo answers, since the
// player is then in a room; SCNoRoomInfo, SCLeaveRoomBack or an unanswered wait turns them on
// again.
void MainPanel::OnCreateRoomBtn() {
  Send(proto::CSCreateRoom{FieldText(Child("RoomGroup/CreatePage/RoomPassInputField"))});
  Show(Child("RoomGroup/CreatePage"), false);
  SetRoomRequestButtons(false);
  AwaitRoom();
}

void MainPanel::OnJoinRoomBtn() {
  const int roomId = ParseRoomId(FieldText(Child("RoomGroup/JoinPage/RoomIdInputField")));
  // 0 stands for unreadable input and for a typed 0 alike, so either gets the tip; the page is
  // left open and nothing is sent.
  if (roomId == 0) {
    Tip(kNoRoomIdTip);
    return;
  }
  Send(proto::CSJoinRoom{roomId, FieldText(Child("RoomGroup/JoinPage/RoomPassInputField"))});
  Show(Child("RoomGroup/JoinPage"), false);
  SetRoomRequestButtons(false);
  AwaitRoom();
}

void MainPanel::OnRapidJoinBtn() {
  Send(proto::CSRapidJoinRoom{});
  SetRoomRequestButtons(false);
  AwaitRoom();
}

// Create, join and rapid join share one wait under the key "room", which fits because their three
// buttons are disabled together.
void MainPanel::AwaitRoom() {
  AwaitReply("room", {"SCRoomInfo", "SCNoRoomInfo", "SCLeaveRoomBack"},
             &MainPanel::RoomRequestUnanswered);
}

void MainPanel::RoomRequestUnanswered() {
  SetRoomRequestButtons(true);
}

void MainPanel::OnStartBtn() {
  Send(proto::CSStartFight{});
}

// The ready state is read back from the caption that SCRoomInfo wrote: kReadyCaption means the
// player is not ready yet, so 1 is sent; another caption, or a missing text, sends 0.
void MainPanel::OnReadyBtn() {
  eng::SceneObject* caption = Child("RoomInfo/ReadyBtn/Text");
  auto* text = caption ? caption->Get<eng::UiText>() : nullptr;
  const bool notReady = text && text->text() == kReadyCaption;
  Send(proto::CSReady{notReady ? 1 : 0});
}

void MainPanel::OnOffBtn() {
  Send(proto::CSLeaveRoom{});
}

void MainPanel::OnTeamBtn() {
  Send(proto::CSChangeTeam{});
}

void MainPanel::OnCancelPassWordBtn() {
  Send(proto::CSCancelPassWord{});
}

void MainPanel::SetRoomRequestButtons(bool interactable) {
  for (const char* path : {"RoomGroup/CreateBtn", "RoomGroup/JoinBtn", "RoomGroup/RapidJoinBtn"}) {
    SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(path)), interactable);
  }
}

void MainPanel::SetMatchButtons(bool shown, bool interactable) {
  for (const eng::Ref<eng::UiButton>* button : {&MatchBtn1, &MatchBtn2, &MatchBtn3}) {
    Show(*button, shown);
    SetInteractable(*button, interactable);
  }
}

// Tells copies from the template by the active flag: SCRoomInfo activates each copy, so the
// template itself has to stay inactive or it would be destroyed with them, leaving nothing to
// copy.
void MainPanel::DestroyMemberRows() {
  eng::SceneObject* templateRow = Child(kMemberRow);
  eng::SceneObject* list = templateRow ? templateRow->parent() : nullptr;
  if (!list) return;
  for (size_t i = 0; i < list->childCount(); ++i) {
    eng::SceneObject* row = list->child(i);
    if (row->ownActive()) eng::Destroy(row);
  }
}

void MainPanel::SCNoRoomInfo(NetMsg& /*msg*/) {
  SetRoomRequestButtons(true);
}

// Each message rebuilds the whole page, so first entry and later updates take the same path. The
// group is closed here too, which is why SCLeaveRoomBack can enable all three match buttons.
void MainPanel::SCRoomInfo(NetMsg& msg) {
  SetMatchButtons(false, false);
  SetOtherBtn(false);
  Show(Child("RoomGroup/CreatePage"), false);
  Show(Child("RoomGroup/JoinPage"), false);
  Show(roomGroup, false);
  Show(roomInfo, true);
  DestroyMemberRows();

  const proto::SCRoomInfo room = proto::Read<proto::SCRoomInfo>(msg);
  const int ownId = PlayerData::Instance().GetUserId();
  const bool owner = ownId == room.ownerUserId;
  const eng::Ref<eng::UiButton> unlockBtn(ChildWidget<eng::UiButton>("RoomInfo/Info/CloseBtn"));
  const std::string label = kRoomLabel + std::to_string(room.roomId);
  // An empty password means an open room. The unlock button appears just for the owner of a locked
  // one.
  if (room.roomPassword.empty()) {
    SetText("RoomInfo/Info/Text", label + kOpenState);
    Show(unlockBtn, false);
  } else {
    SetText("RoomInfo/Info/Text", label + kLockedState);
    if (owner) {
      Show(unlockBtn, true);
      // The button is part of the page, not of a row, so it outlasts the rebuild; without
      // clearing, each message would add a listener and one tap would send CSCancelPassWord
      // several times.
      if (eng::UiButton* button = unlockBtn.get()) button->RemoveAllClickListeners();
      OnClick(unlockBtn, &MainPanel::OnCancelPassWordBtn);
    } else {
      Show(unlockBtn, false);
    }
  }

  eng::SceneObject* templateRow = Child(kMemberRow);
  eng::Scene* scene = object().scene();
  if (!templateRow || !scene) return;
  for (const proto::RoomMemberRow& member : room.members) {
    // The remove listener below captures this by value, so it keeps its own member's id after the
    // loop has moved on.
    const RoomMemberItem item(member.userId);
    eng::SceneObject* row = scene->Copy(*templateRow, templateRow->parent());
    if (!row) continue;
    // Named by the member, so that a row can be told from the others.
    row->SetName(std::string("robj_") + std::to_string(member.userId));
    SetRowText(*row, "TeamBtn/TeamText", std::to_string(member.teamNum));
    const bool own = member.userId == ownId;
    eng::SceneObject* teamNode = row->Find("TeamBtn");
    if (auto* image = teamNode ? teamNode->Get<eng::UiImage>() : nullptr) image->SetEnabled(own);
    if (own && teamNode)
      OnClick(eng::Ref<eng::UiButton>(teamNode->Get<eng::UiButton>()), &MainPanel::OnTeamBtn);
    SetRowText(*row, "NameText", member.playerName);
    SetRowText(*row, "RankText", member.rankName);
    SetRowText(*row, "FlyTimeText", FlyTimeText(member.flyMinutes));
    SetRowText(*row, "ReadyText", member.ready == 1 ? "就绪" : "未就绪");
    // The caption names the action, not the state: a ready member gets kUnreadyCaption. OnReadyBtn
    // relies on this.
    if (own) SetText("RoomInfo/ReadyBtn/Text", member.ready == 1 ? kUnreadyCaption : kReadyCaption);
    eng::SceneObject* outNode = row->Find("CloseBtn");
    if (outNode) {
      // The owner gets a remove button on the other members' rows but not on their own; other
      // players see none.
      if (owner) {
        outNode->SetOwnActive(true);
        if (auto* button = outNode->Get<eng::UiButton>()) {
          button->AddClickListener([item] { item.OnRemoveBtn(); });
        }
        if (own) outNode->SetOwnActive(false);
      } else {
        outNode->SetOwnActive(false);
      }
    }
    row->SetOwnActive(true);
  }
  Show(Child("RoomInfo/StartBtn"), owner);
}

void MainPanel::SCLeaveRoomBack(NetMsg& /*msg*/) {
  DestroyMemberRows();
  Show(roomInfo, false);
  SetMatchButtons(true, true);
  SetRoomRequestButtons(true);
  SetOtherBtn(true);
}

}  // namespace aero
