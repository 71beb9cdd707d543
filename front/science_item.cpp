/*
 * Sends one request per button press, built from the row's id alone, and neither waits for an
 * answer nor changes local state.
 */
#include "front/science_item.h"

#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"

namespace aero {

void ScienceItem::OnStudyBtn() const {
  NetCenter::client().Send(proto::Build(proto::CSStudyScience{scienceId_}));
}

void ScienceItem::OnAddSpeedBtn() const {
  NetCenter::client().Send(proto::Build(proto::CSScienceAddSpeed{scienceId_}));
}

}  // namespace aero
