// The lobby's side pages (paint, science, rank, real-name, mail, lines): the
// buttons that open and close them. A page opens over the lobby with the
// match buttons hidden and the side buttons locked, and gives both back when
// it closes; each page's own steps and replies live in its own file.
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "front/main_panel.h"
#include "services/game_mrg.h"

namespace aero {

void MainPanel::AddOtherBtnEvent() {
  OnClick("SkinInfo/BackBtn", &MainPanel::OnSkinBackBtn);
  OnClick(colorInfoBtn, &MainPanel::OnColorInfoBtn);
  OnClick("SkinInfo/SaveBtn", &MainPanel::OnSkinSaveBtn);
  AddSkinBtnEvent();
  OnClick("ScienceInfo/CloseBtn", &MainPanel::OnScienceCloseBtn);
  OnClick(scienceBtn, &MainPanel::OnScienceBtn);
  OnClick("RankInfo/CloseBtn", &MainPanel::OnRankCloseBtn);
  OnClick(rankInfoBtn, &MainPanel::OnRankInfoBtn);
  OnClick("RankInfo/Rank/MyInfo/GetBtn1", &MainPanel::OnGetDayAwardBtn1);
  OnClick("RankInfo/Rank/MyInfo/GetBtn2", &MainPanel::OnGetDayAwardBtn2);
  OnClick(accInfoBtn, &MainPanel::OnAccInfoBtn);
  OnClick("AccInfoPage/CloseBtn", &MainPanel::OnAccInfoCloseBtn);
  OnClick("AccInfoPage/VeriCodeBtn", &MainPanel::OnVeriCodeBtn);
  OnClick("AccInfoPage/RegisterBtn", &MainPanel::OnRegisterBtn);
  OnClick("MailInfo/CloseBtn", &MainPanel::OnMailCloseBtn);
  OnClick(mailBtn, &MainPanel::OnMailBtn);
  OnClick("LineInfo/CloseBtn", &MainPanel::OnLineCloseBtn);
  OnClick(changeLineBtn, &MainPanel::OnChangeLineBtn);
}

// A page whose list did not come is closed again, which gives the side and
// match buttons back.
void MainPanel::ScienceUnanswered() {
  OnScienceCloseBtn();
}

void MainPanel::RankUnanswered() {
  OnRankCloseBtn();
}

void MainPanel::MailUnanswered() {
  OnMailCloseBtn();
}

void MainPanel::OpenSidePage(const eng::Ref<eng::SceneObject>& page) {
  Show(page, true);
  for (const eng::Ref<eng::UiButton>* button : {&MatchBtn1, &MatchBtn2, &MatchBtn3}) {
    Show(*button, false);
  }
  SetOtherBtn(false);
}

void MainPanel::CloseSidePage(const eng::Ref<eng::SceneObject>& page) {
  Show(page, false);
  for (const eng::Ref<eng::UiButton>* button : {&MatchBtn1, &MatchBtn2, &MatchBtn3}) {
    Show(*button, true);
  }
  SetOtherBtn(true);
}

}  // namespace aero
