#include "battle/ball_collision.h"

namespace aero {

void BallCollision::OnCollisionEnter(const eng::Collision&) {}

}  // namespace aero
