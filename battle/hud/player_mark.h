#pragma once
// Where one other aircraft stands on the battle HUD: rebuilt by the HUD's
// per-frame call for the enemies it marks, read by the hit pop-ups so that
// they follow the aircraft that was hit. One per other aircraft, owned by
// the HUD's `screenMarks`, keyed by user id.
#include "engine/math/vector2.h"

namespace aero {

struct PlayerMark {
  int playerId = 0;        // user id of the aircraft
  bool isVisible = false;  // its enemy marker was drawn this frame
  // Its point in the hit pop-up layer's local space, 5 units above its
  // screen point; keeps its last value while the aircraft is not visible.
  eng::Vector2 uiPos{0, 0};
};

}  // namespace aero
