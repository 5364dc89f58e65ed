#pragma once
// 2D physics on Box2D: bodies, colliders and their begin contacts, run in fixed steps of game
// time during the frame's physics phase. docs/physics.md has the rules in full; in short:
//
//  - A Body makes a Box2D body at its object; every Collider on that object or on children
//    without a Body of their own belongs to it (one compound body). A collider with no Body
//    on its object or any parent is a static body of its own object.
//  - Transforms are the truth between steps: a pose changed outside physics (a tween, a
//    behaviour, a moving parent) is carried into Box2D before the next step, and Box2D's
//    motion of dynamic and kinematic bodies is written back to the transforms after it.
//  - Only begin contacts are reported, once per touching pair of colliders, to the objects
//    that carry the colliders. Box2D reports the pairs with a dynamic body; the pairs it
//    leaves out (kinematic or moved static against kinematic or static) are found here
//    through its broadphase, and fast movers are swept so that thin shots meet thin targets.
//  - A pair of colliders makes a contact only when a behaviour of one collider's object
//    reacts to the other object's tag (Description::reactsToContactWith); Box2D is told to
//    leave the other pairs out, except that two solid colliders still push each other.
//  - Contacts are collected while Box2D steps and dispatched after it returns, sorted by
//    object id, so hooks may create, destroy, switch and push anything.

#include "engine/scene/WorldSystem.h"

#include <cstdint>
#include <memory>

namespace hop {

struct WorldOptions;

class PhysicsSystem final : public WorldSystem {
public:
    /// Box2D solver iterations per step.
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    /// Takes the fixed step, the step cap per frame and the gravity from the world's options.
    explicit PhysicsSystem(const WorldOptions& options);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void onPhysics(World& world, float dt) override;
    void onObjectActivated(SceneObject& object) override;
    void onObjectRemoved(SceneObject& object) override;

    /// Fixed steps run since the system was made.
    uint64_t stepsTaken() const;
    /// The pairs of fixtures Box2D keeps a contact for now (touching or with overlapping boxes).
    int box2dContacts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hop
