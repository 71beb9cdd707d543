/*
 * Sends the unlock request for the stored paint number, without waiting for an answer.
 */
#include "front/skin_btn_item.h"

#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"

namespace aero {

void SkinBtnItem::OnSkinBtn() const {
  NetCenter::client().Send(proto::Build(proto::CSUnLockSkin{skinIndex_}));
}

}  // namespace aero
