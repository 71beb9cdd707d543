#pragma once
// The physics step, plugged into the frame loop's fixed step (after the fixed
// calls). Each fixed step, over the loop's scene:
//
//   1. rigid bodies active in the tree take their move-rotation targets
//   2. non-kinematic bodies move by velocity x fixed step
//   3. enabled box colliders of active objects are tested for overlap: a broad
//      phase (sort and sweep) picks candidate pairs, and boxes of bodies that
//      moved this step are swept along that motion, so a fast bullet cannot
//      pass through a thin box between two steps
//   4. collision enter goes to the enabled behaviours of both sides
//
// A side is the object carrying the rigid body a collider belongs to, or the
// collider's own object when it stands static; behaviours of that object get
// the call, with the other side's object, tag and name. Colliders of one side
// never collide with each other, and two static sides never collide. A pair of
// sides gets one enter when it starts touching and none while it keeps
// touching; once no collider of the one touches the other (moved apart,
// disabled, deactivated, destroyed) the pair is over, and the next touch is a
// new enter. Enters are gathered first and delivered afterwards, each through
// weak handles, so behaviours may destroy or deactivate objects in the call.
//
//   eng::PhysicsWorld::Install(host.loop());
namespace eng {

class FrameLoop;

class PhysicsWorld {
 public:
  // Adds the fixed-step hook to the loop (and makes the physics template types
  // known); a second call for the same loop does nothing. The pair state lives
  // as long as the loop.
  static void Install(FrameLoop& loop);
  // True while the loop it was installed on lives.
  static bool Installed();
};

// Registers the template types "RigidBody" and "BoxCollider"; calling it again
// is harmless.
void RegisterPhysicsComponents();

}  // namespace eng
