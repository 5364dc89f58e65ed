#pragma once
// Poses and velocities between the scene and Box2D. Transforms are the truth between steps: a
// pose changed outside physics goes into Box2D before the step, with the velocity and forces a
// behaviour set, and Box2D's motion comes back to the transforms after it.

#include "engine/physics/PhysicsShapes.h"

namespace hop::physics {

/// Before the step: carries the object's pose (as a jump, if it changed outside physics), the
/// velocity set and the forces added into the body, and keeps the body's pose as the step's start.
void carryIn(Bound& b);
/// After the step: writes the motion of every moving body back to its object's transform and
/// its Body's velocity.
void writeBack(const Bounds& bounds);

}  // namespace hop::physics
