#include "battle/rocket_control.h"

namespace aero {

void RocketControl::OnStart() {}
void RocketControl::OnCollisionEnter(const eng::Collision&) {}
void RocketControl::StartMove(int type) {
  MissileType = type;
}
eng::Routine RocketControl::GuideMissile() {
  co_return;
}
bool RocketControl::GuideStep(float, float) {
  return false;
}
void RocketControl::Explode() {
  IsExploded = true;
}
eng::SceneObject* RocketControl::target() const {
  return Target.get();
}
void RocketControl::FindParts() {}

}  // namespace aero
