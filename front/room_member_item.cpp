/*
 * Sends the server the request to remove the member whose id it holds.
 */
#include "front/room_member_item.h"

#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"

namespace aero {

void RoomMemberItem::OnRemoveBtn() const {
  NetCenter::client().Send(proto::Build(proto::CSRemoveRoom{userId_}));
}

}  // namespace aero
