/*
 * Requests one mail's contents, then destroys its row without waiting for a reply; a missing row
 * is skipped.
 */
#include "front/mail_item.h"

#include "engine/core/scene.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"

namespace aero {

void MailItem::OnGetBtn() const {
  NetCenter::client().Send(proto::Build(proto::CSGetMailProp{mailId}));
  if (eng::SceneObject* row = mailRow.get()) eng::Destroy(row);
}

}  // namespace aero
