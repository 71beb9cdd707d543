// The battle HUD's score board: asked for with "ScoreBtn" (and when the own
// aircraft dies), answered by "SCGetFightInfoBack", shown once more as the
// final board at the fight's end. Fight mode 2 has two teams with fixed row
// slots per side; every other mode lists everyone. Rows come in the order
// they are shown; their rank is their place in the message.
#include <string>
#include <vector>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/scalar.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/battle_msgs.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "shell/panel_mgr.h"

namespace aero {
namespace {

// The lobby, opened by name: it lives above the battle.
constexpr const char* kLobbyPanel = "MainPanel";

// A null parent, a path that finds nothing and a node without a text all end in the same log line,
// so callers can pass on unchecked lookups and the rest of the row is still filled.
void SetText(eng::SceneObject* parent, const char* path, const std::string& value) {
  eng::SceneObject* node = parent ? parent->Find(path) : nullptr;
  eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
  if (text) {
    text->SetText(value);
  } else {
    eng::Log::Error(std::string("score board: no text \"") + path + "\"");
  }
}

// "RankingText" takes the place on the board, "RankText" the player's rank name. The team board
// passes withTeam as false, because the side a row stands on already tells its team.
void FillRow(eng::SceneObject* row, int rank, const ControlPanel::FightScoreInfo& info,
             bool withTeam) {
  SetText(row, "RankingText", std::to_string(rank));
  if (withTeam) SetText(row, "TeamText", std::to_string(info.teamNum));
  SetText(row, "NameText", info.name);
  SetText(row, "RankText", info.rankName);
  SetText(row, "DeathText", std::to_string(info.deathNum));
  SetText(row, "KillText", std::to_string(info.killNum));
  SetText(row, "ScoreText", std::to_string(info.score));
}

// Deals the rows out to the two sides in message order. With own team 1 and rows of teams 1, 2, 1,
// the own side fills Item1 and Item2 with ranks 1 and 3, and the other side fills Item1 with rank
// 2.
void ShowTeamBoard(eng::SceneObject& board, const std::optional<int>& myTeam,
                   const std::vector<ControlPanel::FightScoreInfo>& rows, bool final) {
  eng::SceneObject* mine = board.Find("FiveFightEnd/MyContent/Content");
  eng::SceneObject* theirs = board.Find("FiveFightEnd/EnmyContent/Content");
  int myCount = 0, enemyCount = 0, mySum = 0, enemySum = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ControlPanel::FightScoreInfo& row = rows[i];
    // While the own team is unknown, no row counts as own and all of them land on the enemy side.
    const bool own = myTeam && row.teamNum == *myTeam;
    int& count = own ? myCount : enemyCount;
    int& sum = own ? mySum : enemySum;
    sum = eng::math::SaturatingAdd(sum, row.score);  // scores are the server's
    eng::SceneObject* side = own ? mine : theirs;
    // The count goes up before it is used, so slot names start at "Item1".
    const std::string slotName = "Item" + std::to_string(++count);
    // More rows than slots: the row still counts in its side's sum.
    if (eng::SceneObject* slot = side ? side->Find(slotName) : nullptr) {
      FillRow(slot, static_cast<int>(i) + 1, row, false);
    }
  }
  // The head image lies below "FiveFightEnd" and keeps its own active state when the caller hides
  // the board's direct children, so both cases must switch it here. On the final board, sums of
  // 250 to 200 pick sprite 1, 200 to 250 sprite 2, and equal sums sprite 3.
  if (eng::SceneObject* head = board.Find("FiveFightEnd/HeadImg")) {
    if (final) {
      const char* sprite = mySum > enemySum   ? "UIImg/UIAction/modify/1"
                           : mySum < enemySum ? "UIImg/UIAction/modify/2"
                                              : "UIImg/UIAction/modify/3";
      if (eng::UiImage* image = head->Get<eng::UiImage>()) image->SetSprite(sprite);
      head->SetOwnActive(true);
    } else {
      head->SetOwnActive(false);
    }
  }
  SetText(&board, "FiveFightEnd/MyContent/MyScorText", "我方积分:" + std::to_string(mySum));
  SetText(&board, "FiveFightEnd/EnmyContent/EnmyScorText", "敌方积分:" + std::to_string(enemySum));
  if (eng::SceneObject* five = board.Find("FiveFightEnd")) five->SetOwnActive(true);
}

void ShowEveryoneBoard(eng::SceneObject& board,
                       const std::vector<ControlPanel::FightScoreInfo>& rows) {
  eng::SceneObject* everyone = board.Find("AllPlayerFight");
  eng::SceneObject* content = board.Find("AllPlayerFight/List/Mask/Content");
  // Checked before anything is touched: without the list the old rows stay, and the caller still
  // opens the board with this part hidden.
  if (!everyone || !content) {
    eng::Log::Error("score board: no \"AllPlayerFight/List/Mask/Content\"");
    return;
  }
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    eng::SceneObject* old = content->child(i);
    if (!old->ownActive()) continue;  // the row templates stay
    // Switching the row off first makes the check above pass over it if it is still among the
    // children at the next rebuild. The rising index relies on Destroy not taking the row out of
    // the list during this loop.
    old->SetOwnActive(false);
    eng::Destroy(old);
  }
  eng::SceneObject* myModel = content->Find("MyObj");
  eng::SceneObject* otherModel = content->Find("EnmyObj");
  const int self = PlayerData::Instance().GetUserId();
  // These values stand when no row carries the own user id.
  int myRank = 1, myScore = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int rank = static_cast<int>(i) + 1;
    const bool own = rows[i].playerId == self;
    if (own) {
      myRank = rank;
      myScore = rows[i].score;
    }
    eng::SceneObject* model = own ? myModel : otherModel;
    // A missing template costs only the row; the own rank and score were already taken above.
    if (!model) continue;
    eng::SceneObject* row = eng::Scene::Current().Copy(*model, content);
    FillRow(row, rank, rows[i], true);
    // The copy must end up active, since that is how the next rebuild tells a row from a template.
    row->SetOwnActive(true);
  }
  SetText(everyone, "RankingText", "我的排名: 第" + std::to_string(myRank) + "名");
  SetText(everyone, "MyScoreText", "我的积分: " + std::to_string(myScore));
  everyone->SetOwnActive(true);
}

}  // namespace

void ControlPanel::OpenNewsAndBoard() {
  StartRoutine(KillStreakRoutine());
  StartRoutine(FightNewsRoutine());
  // The listeners hold this reference and ask it at each click, so a click after the HUD is gone
  // does nothing.
  const eng::Ref<ControlPanel> self = this;
  auto call = [self](void (ControlPanel::*handler)()) {
    return [self, handler] {
      if (ControlPanel* hud = self.get()) (hud->*handler)();
    };
  };
  if (eng::UiButton* button = scoreBtn.get())
    button->AddClickListener(call(&ControlPanel::OnScoreBtn));
  if (eng::UiButton* button = backBtn.get())
    button->AddClickListener(call(&ControlPanel::OnBackBtn));
  eng::UiButton* boardButton = fightInfo ? fightInfo->Get<eng::UiButton>() : nullptr;
  if (boardButton) {
    boardButton->AddClickListener(call(&ControlPanel::OnFightInfoClick));
  } else {
    eng::Log::Error("battle HUD: \"FightInfo\" lacks its button");
  }
  // InitFightUI finds the own aircraft, so it has to run before this for the team to be known
  // here.
  if (const PlayerControl* own = myControl.get()) myTeamNum = own->TeamNum();
}

// Hides every part, fills and shows the one for the mode, and opens the board last. Only the team
// board uses `final`.
void ControlPanel::ShowFightScoreInfos(int mode, const std::vector<FightScoreInfo>& rows,
                                       bool final) {
  eng::SceneObject* board = fightInfo.get();
  if (!board) return;  // logged when the HUD opened
  // Every board part hides, "BackBtn" with them: a running fight offers no
  // way out but its end.
  for (std::size_t i = 0; i < board->childCount(); ++i) board->child(i)->SetOwnActive(false);
  if (mode == 2) {
    ShowTeamBoard(*board, myTeamNum, rows, final);
  } else {
    ShowEveryoneBoard(*board, rows);
  }
  board->SetOwnActive(true);
}

void ControlPanel::SCGetFightInfoBack(NetMsg& msg) {
  const auto m = proto::Read<proto::SCGetFightInfoBack>(msg);
  ShowFightScoreInfos(fightMode, m.rows, false);
  // Undoes the lock set by OnScoreBtn, which keeps a second request from being sent from the
  // button before this answer.
  if (eng::UiButton* button = scoreBtn.get()) button->SetInteractable(true);
  for (eng::SceneObject* hidden : {highImg.get(), highWarnImg.get()}) {
    if (hidden) hidden->SetOwnActive(false);
  }
}

void ControlPanel::OnScoreBtn() {
  if (eng::UiButton* button = scoreBtn.get()) button->SetInteractable(false);
  NetCenter::client().Send(proto::Build(proto::CSGetFightInfo{}));
}

void ControlPanel::OnFightInfoClick() {
  // Only hides the board; the rows stay in place until the next one is shown.
  if (eng::SceneObject* board = fightInfo.get()) board->SetOwnActive(false);
}

void ControlPanel::OnBackBtn() {
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    // The lobby may already be open below the battle and is then left as it is. The HUD closes
    // either way, even without a panel manager.
    if (!panels->IsOpen(kLobbyPanel)) panels->OpenPanel(kLobbyPanel);
  }
  Close();
}

}  // namespace aero
