#pragma once
// The one way an aircraft is made from a fighter record of "SCFightStart":
// the lobby's fight start, the tests and the benches all build through it.
#include <string_view>

#include "net/catalogue/battle_msgs.h"

namespace aero {

class PlayerControl;

// Copies `templateName` (the "Player" template) at the record's position,
// heading `yaw` degrees, names it by the decimal user id, switches its child
// "ThirdCamera" on only for the own aircraft (PlayerData's user id), adds a
// PlayerControl, sets its name, team and level and hands it InitParameter:
// the two intervals (seconds) from the fight's header, the rest from the
// record. The aircraft is not started (StartMove). Null, logged, when the
// template cannot be copied; the scene owns the aircraft.
PlayerControl* BuildAircraft(std::string_view templateName, float posSyncInterval,
                             float rebirthInterval, const proto::FighterRecord& record);

// The record's hand-over to InitParameter alone: the two header intervals
// first, then the record's values in the method's order (paint and hit
// points stand elsewhere in the record).
void InitFromRecord(PlayerControl& control, float posSyncInterval, float rebirthInterval,
                    const proto::FighterRecord& record);

}  // namespace aero
