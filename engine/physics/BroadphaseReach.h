#pragma once
// Longer broadphase boxes for colliders that drift slowly and steadily.
//
// Box2D files each collider in its broadphase under a box a little larger than the collider,
// stretched ahead by four steps of its motion. Each time the collider leaves that box it is
// filed again, and every box the new one overlaps is paired with it and handed to the contact
// filter. A lane object drifting at a unit a second leaves its box every ten steps; in a lane
// crowded with overlapping objects each refiling finds dozens of boxes, which the filter then
// drops. Filing a slow drifter under a box that reaches further ahead, as far as Box2D keeps a
// box without shrinking it, halves how often that happens.
//
// Only the boxes change, never which colliders touch: a contact begins when the colliders
// themselves overlap, and any two that overlap have overlapping boxes however far they reach.
// Kept inline, as it runs for every body at every step.

#include "engine/physics/PhysicsShapes.h"

#include <cmath>

namespace hop::physics {

// How far ahead of its collider a drifter's box reaches. Box2D shrinks a box that has come to
// reach more than four margins (0.4) beyond the collider's own, so the reach stays short of
// that: a drifter is filed again here, ahead of Box2D, after moving 0.1 + kReachAhead.
inline constexpr float kReachAhead = 0.25f;

// Box2D keeps a fixture's broadphase entries as b2FixtureProxy records, whose first member is
// the box b2Fixture::GetAABB returns.
inline int32 proxyIdOf(const b2Fixture& f) { return reinterpret_cast<const b2FixtureProxy*>(&f.GetAABB(0))->proxyId; }

/// Before the step: files each collider of a slow, steady, unturning body whose box the next
/// step would take it out of under a box reaching `kReachAhead` ahead of where that step
/// takes it. Faster bodies already get a longer box from Box2D itself.
inline void reachAhead(const Bounds& bounds, b2World& world, float step) {
    b2BroadPhase& broadphase = const_cast<b2ContactManager&>(world.GetContactManager()).m_broadPhase;
    for (const auto& bp : bounds) {
        const Bound& b = *bp;
        if (!b.b2 || b.type == b2_staticBody || !b.b2->IsEnabled() || b.b2->GetAngularVelocity() != 0) continue;
        const b2Vec2 move = step * b.b2->GetLinearVelocity();
        if (move.x == 0 && move.y == 0) continue;
        if (b2_aabbMultiplier * std::fabs(move.x) >= kReachAhead || b2_aabbMultiplier * std::fabs(move.y) >= kReachAhead)
            continue;
        // Box2D stretches a box by four times the displacement it is given.
        const b2Vec2 reach(move.x == 0 ? 0 : std::copysign(kReachAhead / b2_aabbMultiplier, move.x),
                           move.y == 0 ? 0 : std::copysign(kReachAhead / b2_aabbMultiplier, move.y));
        for (b2Fixture* f = b.b2->GetFixtureList(); f; f = f->GetNext()) {
            const b2AABB& now = f->GetAABB(0);
            b2AABB next;
            next.lowerBound = now.lowerBound + move;
            next.upperBound = now.upperBound + move;
            next.Combine(now);
            const int32 proxyId = proxyIdOf(*f);
            if (!broadphase.GetFatAABB(proxyId).Contains(next)) broadphase.MoveProxy(proxyId, next, reach);
        }
    }
}

}  // namespace hop::physics
