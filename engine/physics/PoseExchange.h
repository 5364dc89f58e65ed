#pragma once
// Poses and velocities between the scene and Box2D. Transforms are the truth between steps: a
// pose changed outside physics goes into Box2D before the step, with the velocity and forces a
// behaviour set, and Box2D's motion comes back to the transforms after it.
// Kept inline, as they run for every body at every step.

#include "engine/physics/PhysicsShapes.h"

namespace hop::physics {

/// Before the step: a pose changed outside physics (a tween, a behaviour, a moving parent) goes
/// to Box2D as a jump; a velocity a behaviour set, and the forces it added, go with it. The
/// body's pose is kept as the step's start.
inline void carryIn(Bound& b) {
    const Vec3 p = worldPosition(*b.object);
    const float angle = worldTurn(*b.object);
    if (p.x != b.lastPos.x || p.y != b.lastPos.y || angle != b.lastAngle) {
        b.b2->SetTransform(b2Vec2(p.x, p.y), angle);
        b.lastPos.Set(p.x, p.y);
        b.lastAngle = angle;
        b.dirty = true;
        if (b.type == b2_staticBody) b.mover = true;
    } else if (b.resync) {
        b.b2->SetTransform(b.b2->GetPosition(), b.b2->GetAngle());
    }
    b.resync = false;
    if (b.body) {
        if (b.body->takeVelocitySet() && b.type != b2_staticBody)
            b.b2->SetLinearVelocity(b2Vec2(b.body->velocity().x, b.body->velocity().y));
        const Vec2 force = b.body->takePendingForce();
        if (b.type == b2_dynamicBody && (force.x != 0 || force.y != 0))
            b.b2->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    }
    b.start = b.b2->GetTransform();
    b.startAngle = b.b2->GetAngle();
}

/// After the step: writes the motion of every moving body back to its object's transform and
/// its Body's velocity.
inline void writeBack(const Bounds& bounds) {
    for (auto& bp : bounds) {
        Bound& b = *bp;
        if (!b.b2 || b.type == b2_staticBody) continue;
        const b2Vec2 p = b.b2->GetPosition();
        const float angle = b.b2->GetAngle();
        if (p.x != b.start.p.x || p.y != b.start.p.y || angle != b.startAngle) {
            SceneObject& o = *b.object;
            o.setPosition({p.x, p.y, worldPosition(o).z});
            if (angle != b.startAngle) {
                Vec3 r = o.rotation();
                const float parentTurn = o.worldRotationZ() - r.z;
                r.z = angle / kDegreesToRadians - parentTurn;
                o.setRotation(r);
            }
            // Keep what the transform reads back, so that only real moves count as moves.
            const Vec3 now = worldPosition(o);
            b.lastPos.Set(now.x, now.y);
            b.lastAngle = worldTurn(o);
            b.dirty = true;
        }
        if (b.body) {
            const b2Vec2 v = b.b2->GetLinearVelocity();
            b.body->syncVelocity({v.x, v.y});
        }
    }
}

}  // namespace hop::physics
