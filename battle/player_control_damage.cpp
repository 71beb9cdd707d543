// The aircraft's collisions: hits, deaths and supply props.
#include "battle/player_control.h"

namespace aero {

void PlayerControl::OnCollisionEnter(const eng::Collision&) {}
void PlayerControl::GetSciencePropEffect(int) {}
void PlayerControl::AfterDeath() {}

}  // namespace aero
