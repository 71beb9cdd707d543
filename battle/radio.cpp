// The radar's set-up and its per-frame rebuild of the blips.
#include "battle/radio.h"

void aero::Radio::OnStart() {}
eng::Routine aero::Radio::RefreshRadar() {
  co_return;
}
void aero::Radio::Refresh(float) {}
eng::Vector2 aero::Radio::BlipOffset(eng::Vector2 worldOffset, float) {
  return worldOffset;
}
