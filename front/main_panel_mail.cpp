// The lobby's mail page under "MailInfo": the mail list rebuilt from each
// "SCGetMailInfoBack", one take button per mail, and the new-mail mark on the
// lobby's mail button.
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "front/mail_item.h"
#include "front/main_panel.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "services/game_mrg.h"

namespace aero {
namespace {

// Opening the page clears the new-mail flag in GameMrg, hides the mark and asks for the list; the
// reply then replaces the rows on show. Rows are copies of a template that sits in the same list,
// and a row's active flag is what tells the two apart. If no reply comes, MailUnanswered closes
// the page through OnMailCloseBtn.
constexpr const char* kMailTip = "PlayerInfo/MailBtn/TipImg";

void SetMailRowText(eng::SceneObject& row, std::string_view path, const std::string& text) {
  eng::SceneObject* node = row.Find(path);
  if (auto* widget = node ? node->Get<eng::UiText>() : nullptr) {
    widget->SetText(text);
  } else {
    eng::Log::Error("lobby: mail row has no text \"" + std::string(path) + "\"");
  }
}

}  // namespace

// Can only switch the mark on. OnMailBtn clears the flag and hides the mark, so a call with no new
// mail leaves the mark as it is.
void MainPanel::SetNewMailTip() {
  const GameMrg* mrg = GameMrg::instance.get();
  if (!mrg || !mrg->HasNewMail) return;
  Show(Child(kMailTip), true);
}

void MainPanel::OnMailBtn() {
  if (GameMrg* mrg = GameMrg::instance.get()) mrg->HasNewMail = false;
  Show(Child(kMailTip), false);
  OpenSidePage(mailInfo);
  NetCenter::client().Send(proto::Build(proto::CSGetMailInfo{}));
  AwaitReply("mail", {"SCGetMailInfoBack"}, &MainPanel::MailUnanswered);
}

void MainPanel::OnMailCloseBtn() {
  CloseSidePage(mailInfo);
}

void MainPanel::SCGetMailInfoBack(NetMsg& msg) {
  eng::SceneObject* templateRow = mailObj.get();
  eng::SceneObject* list = templateRow ? templateRow->parent() : nullptr;
  eng::Scene* scene = object().scene();
  if (!list || !scene) {
    eng::Log::Error("lobby: the mail page has no row template");
    return;
  }
  // Only active children go, so the template must stay inactive or it would be destroyed with the
  // old rows.
  for (size_t i = 0; i < list->childCount(); ++i) {
    eng::SceneObject* row = list->child(i);
    if (row->ownActive()) eng::Destroy(row);
  }
  const proto::SCGetMailInfoBack info = proto::Read<proto::SCGetMailInfoBack>(msg);
  for (const proto::MailRow& mail : info.mails) {
    eng::SceneObject* row = scene->Copy(*templateRow, list);
    if (!row) continue;
    // Named by the mail, so that a row can be told from the others.
    row->SetName("MailObj_" + std::to_string(mail.mailId));
    MailItem item;
    item.mailId = mail.mailId;
    item.mailRow = eng::Ref<eng::SceneObject>(row);
    SetMailRowText(*row, "MailTitle", mail.mailTitle);
    SetMailRowText(*row, "MailContent", mail.mailContent);
    SetMailRowText(*row, "Accessory", "附件:黄金" + std::to_string(mail.attachGold));
    SetMailRowText(*row, "MailTime", mail.mailTime);
    eng::SceneObject* take = row->Find("GetBtn");
    if (auto* button = take ? take->Get<eng::UiButton>() : nullptr) {
      // The listener captures the item by value, because the local one ends with this loop pass
      // while the click comes later.
      button->AddClickListener([item] { item.OnGetBtn(); });
    } else {
      eng::Log::Error("lobby: mail row has no \"GetBtn\"");
    }
    // The next refresh depends on this too: a row left inactive would pass for a template and not
    // be cleared.
    row->SetOwnActive(true);
  }
}

}  // namespace aero
