#include "engine/physics/Physics.h"

#include "engine/physics/BodySync.h"
#include "engine/physics/BroadphaseReach.h"
#include "engine/physics/ContactDispatch.h"
#include "engine/physics/ContactInterest.h"
#include "engine/physics/OverlapSearch.h"
#include "engine/physics/PoseExchange.h"
#include "engine/scene/World.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace hop {

// The Box2D world and the parts that work on it, and the fixed steps that run them in order.
struct PhysicsSystem::Impl {
    explicit Impl(const WorldOptions& options)
        : world(b2Vec2(physics::finiteOr(options.gravity.x, 0), physics::finiteOr(options.gravity.y, 0))),
          step(options.fixedStep > 0 && std::isfinite(options.fixedStep) ? options.fixedStep : 1.0f / 60.0f),
          maxSteps(std::max(1, options.maxPhysicsStepsPerFrame)) {
        world.SetContactListener(&contacts);
        world.SetContactFilter(&interest);
        // A resting body must still meet a collider switched on or moved onto it.
        world.SetAllowSleeping(false);
    }

    ~Impl() {
        world.SetContactListener(nullptr);
        world.SetContactFilter(nullptr);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    b2World world;  // first made and last gone: the parts hold on to it
    float step;
    int maxSteps;
    double accumulator = 0;
    uint64_t steps = 0;

    physics::ContactInterest interest;
    physics::ContactDispatch contacts;
    physics::OverlapSearch overlap{world, contacts};
    physics::BodySync bodies{world, interest, overlap};

    void run(World& w, float dt) {
        if (!(dt > 0) || !std::isfinite(dt)) return;
        accumulator += dt;
        int count = 0;
        // A hair of tolerance, so that frames that add up to a step in float make the step.
        while (accumulator >= step * (1 - 1e-5) && count < maxSteps) {
            fixedStep(w);
            accumulator -= step;
            ++count;
        }
        // Past the cap the game slows down rather than falling ever further behind: the
        // whole steps left over are dropped, the part of a step is kept.
        if (accumulator >= step) {
            accumulator -= std::floor(accumulator / step + 1e-5) * step;
            accumulator = std::max(accumulator, 0.0);
        }
    }

    void fixedStep(World& w) {
        bodies.adoptArrivals();
        bodies.reconcile();  // and carries the scene's poses, velocities and forces in
        overlap.overlapPass(bodies.bounds());
        if (interest.takeRefiltered()) {
            // Pair refiltered fixtures now, as Box2D pairs new ones, so that a contact they now
            // make begins in this step, like one found by the overlap pass.
            const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
        }
        physics::reachAhead(bodies.bounds(), world, step);
        contacts.setCollecting(true);
        world.Step(step, kVelocityIterations, kPositionIterations);
        contacts.setCollecting(false);
        physics::writeBack(bodies.bounds());
        overlap.sweepPass(bodies.bounds());
        contacts.dispatch(w);
        ++steps;
    }
};

PhysicsSystem::PhysicsSystem(const WorldOptions& options) : impl_(std::make_unique<Impl>(options)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::onPhysics(World& world, float dt) { impl_->run(world, dt); }

void PhysicsSystem::onObjectActivated(SceneObject& object) { impl_->bodies.noteActivated(object); }

void PhysicsSystem::onObjectRemoved(SceneObject& object) { impl_->bodies.forget(object); }

uint64_t PhysicsSystem::stepsTaken() const { return impl_->steps; }

int PhysicsSystem::box2dContacts() const { return impl_->world.GetContactCount(); }

}  // namespace hop
