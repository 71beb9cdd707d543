// The aircraft's weapons: the gun routine, the rocket and flare buttons'
// checks and requests, the launches and their relay.
#include "battle/player_control.h"

namespace aero {

eng::Routine PlayerControl::ShootIE() {
  for (;;) co_await eng::WaitSeconds{ShootInterval};
}
void PlayerControl::FireShot(float) {}
void PlayerControl::LaunchRocketCheck(int) {}
void PlayerControl::RequestLaunch(int, float, float, int) {}
void PlayerControl::LockFailure(const char*) const {}
void PlayerControl::ShowAmmunition() const {}
void PlayerControl::LaunchRocket(int, int, bool) {}
void PlayerControl::NetRocket(int, int, int) {}
void PlayerControl::PlayOnMusicMrg(const std::string&) {}

}  // namespace aero
