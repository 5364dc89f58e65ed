// The engine's physics frame beside raw Box2D stepping the same world.
//
// The scene is the games' mix, 300 bodies: cars and logs drifting along lanes (kinematic,
// wrapping at the screen's edges), reset markers and goal zones (static triggers), two waves
// of aliens carried by their wave's transform (colliders without bodies), drops falling under
// gravity and a few fast shots. Every object has a behaviour that counts its contacts.
//
// "Physics/hopshot" is one frame of the physics system: transforms in, the Box2D step, the
// pairs Box2D leaves out, the sweeps of the fast shots, transforms and velocities out, and the
// contact hooks of both sides. "Physics/baseline" builds the same bodies straight in Box2D,
// with the same solver settings, and steps them with a listener that counts begin contacts.
// Both run the same game logic around the step (wrapping, respawning, moving the waves).
//
// "PhysicsScaling/1x", "/4x" and "/10x" time the physics phase of a crossing stage with its
// lane objects multiplied; scripts/bench compares ten times the objects with ten times the time.

#include "engine/physics/Physics.h"

#include "app/Session.h"
#include "crossing/AppManager.h"
#include "crossing/RiverObjects.h"
#include "engine/store/PreferencesStore.h"
#include "engine/scene/World.h"
#include "platform/Behaviour.h"
#include "platform/Components.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace hop {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kEdge = 12;       // lane objects wrap and drops respawn here
constexpr int kWaveFrames = 240;  // a wave turns round this often
constexpr float kWaveSpeed = 0.02f;

enum class Role { Lane, Marker, Alien, Drop, Shot };

struct Thing {
    Role role;
    Vec2 at;
    Vec2 size;  // box; a drop's x is its radius
    Vec2 velocity;
    bool trigger;
    int wave = -1;
};

std::vector<Thing> theMix() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> across(-kEdge, kEdge), unit(0, 1);
    std::vector<Thing> things;
    for (int i = 0; i < 100; ++i) {  // 10 lanes of 10
        const int lane = i / 10;
        const float speed = (1 + static_cast<float>(lane % 3)) * (lane % 2 ? -1.0f : 1.0f);
        things.push_back({Role::Lane, {-kEdge + 2.4f * static_cast<float>(i % 10), -10 + 2.0f * static_cast<float>(lane)},
                          {1.6f, 0.8f}, {speed, 0}, lane % 2 == 1});
    }
    for (int i = 0; i < 60; ++i) things.push_back({Role::Marker, {across(random), across(random)}, {1, 1}, {}, true});
    for (int i = 0; i < 40; ++i) {  // two waves of 5 x 4
        const int wave = i / 20, k = i % 20;
        things.push_back({Role::Alien,
                          {(wave ? 2.0f : -8.0f) + 1.2f * static_cast<float>(k % 5), 6 + 1.0f * static_cast<float>(k / 5)},
                          {0.6f, 0.6f}, {}, false, wave});
    }
    for (int i = 0; i < 90; ++i)
        things.push_back({Role::Drop, {across(random), across(random)}, {0.15f, 0.15f}, {}, unit(random) < 0.3f});
    for (int i = 0; i < 10; ++i)
        things.push_back({Role::Shot, {across(random), -kEdge + 2.4f * static_cast<float>(i)}, {0.05f, 0.1f}, {0, 40}, true});
    return things;
}

// ----- The engine -----

struct Counter : Behaviour {
    static inline int64_t contacts = 0;
    void onTriggerContact(const Contact&) override { ++contacts; }
    void onCollisionContact(const Contact&) override { ++contacts; }
    static void describe(Describe<Counter>& d) { d.name("Counter"); }
};

class EngineScene {
public:
    EngineScene() {
        registerEngineComponents(registry);
        registry.add<Counter>();
        WorldOptions options;
        options.echoLog = false;
        world = std::make_unique<World>(content, prefs, options);
        physics = std::make_unique<PhysicsSystem>(world->options());
        world->addSystem(*physics);
        for (int w = 0; w < 2; ++w) {
            ObjectSpec wave;
            wave.name = "Wave" + std::to_string(w);
            waves.push_back(world->build(wave));
        }
        for (const Thing& t : theMix()) add(t);
    }
    ~EngineScene() { world.reset(); }

    void frame() {
        for (size_t i = 0; i < objects.size(); ++i) play(things[i], *objects[i]);
        const float dx = (frames++ / kWaveFrames) % 2 ? -kWaveSpeed : kWaveSpeed;
        for (SceneObject* wave : waves) wave->setLocalPosition(wave->localPosition() + Vec3{dx, 0, 0});
        physics->onPhysics(*world, kStep);
    }

private:
    void add(const Thing& t) {
        ObjectSpec plan;
        plan.name = "Thing" + std::to_string(things.size());
        plan.position = {t.at.x, t.at.y, 0};
        if (t.role != Role::Marker && t.role != Role::Alien) {
            const char* kind = t.role == Role::Lane ? "kinematic" : "dynamic";
            plan.components.push_back(component("Body", {{"kind", kind}, {"gravityScale", t.role == Role::Drop ? 1 : 0}}));
        }
        Json collider = t.role == Role::Drop ? Json{{"shape", "circle"}, {"radius", t.size.x}}
                                             : Json{{"shape", "box"}, {"size", {t.size.x, t.size.y}}};
        collider["trigger"] = t.trigger;
        plan.components.push_back(component("Collider", collider));
        plan.components.push_back(component("Counter", Json::object()));
        SceneObject* o = world->build(plan, t.wave >= 0 ? waves[static_cast<size_t>(t.wave)] : nullptr);
        if (t.wave >= 0) o->setPosition({t.at.x, t.at.y, 0});
        if (Body* body = o->get<Body>()) body->setVelocity(t.velocity);
        things.push_back(t);
        objects.push_back(o);
    }

    void play(const Thing& t, SceneObject& o) {
        if (t.role == Role::Marker || t.role == Role::Alien) return;
        const Vec3 p = o.position();
        if (t.role == Role::Lane && std::abs(p.x) > kEdge) {
            o.setPosition({p.x - std::copysign(2 * kEdge, p.x), p.y, p.z});
        } else if (t.role == Role::Drop && p.y < -kEdge) {
            o.setPosition({p.x, kEdge, p.z});
            o.get<Body>()->setVelocity({0, 0});
        } else if (t.role == Role::Shot && p.y > kEdge) {
            o.setPosition({p.x, -kEdge, p.z});
        }
    }

    ComponentSpec component(const char* type, Json values) const {
        ComponentSpec c;
        c.type = registry.find(type);
        c.layers.push_back({std::move(values), -1});
        return c;
    }

    Registry registry;
    Content content{registry};
    MemoryPreferences prefs;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsSystem> physics;
    std::vector<SceneObject*> waves;
    std::vector<Thing> things;
    std::vector<SceneObject*> objects;
    int frames = 0;
};

// ----- Raw Box2D -----

class CountingListener final : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++contacts; }
    int64_t contacts = 0;
};

class RawScene {
public:
    RawScene() : world(b2Vec2(0, -9.81f)) {
        world.SetAllowSleeping(false);
        world.SetContactListener(&listener);
        for (const Thing& t : theMix()) add(t);
    }

    void frame() {
        for (size_t i = 0; i < bodies.size(); ++i) play(things[i], *bodies[i]);
        const float dx = (frames++ / kWaveFrames) % 2 ? -kWaveSpeed : kWaveSpeed;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (things[i].role == Role::Alien)
                bodies[i]->SetTransform(bodies[i]->GetPosition() + b2Vec2(dx, 0), 0);
        world.Step(kStep, PhysicsSystem::kVelocityIterations, PhysicsSystem::kPositionIterations);
    }

    CountingListener listener;

private:
    void add(const Thing& t) {
        b2BodyDef def;
        def.type = t.role == Role::Lane ? b2_kinematicBody
                   : t.role == Role::Drop || t.role == Role::Shot ? b2_dynamicBody
                                                                  : b2_staticBody;
        def.position.Set(t.at.x, t.at.y);
        def.linearVelocity.Set(t.velocity.x, t.velocity.y);
        def.gravityScale = t.role == Role::Drop ? 1 : 0;
        def.fixedRotation = true;
        def.bullet = t.role == Role::Shot;
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fixture;
        if (t.role == Role::Drop) {
            circle.m_radius = t.size.x;
            fixture.shape = &circle;
        } else {
            box.SetAsBox(t.size.x / 2, t.size.y / 2);
            fixture.shape = &box;
        }
        fixture.isSensor = t.trigger;
        fixture.density = t.trigger ? 0.0f : 1.0f;
        body->CreateFixture(&fixture);
        if (def.type == b2_dynamicBody) {
            b2MassData mass;
            body->GetMassData(&mass);
            mass.mass = 1;
            body->SetMassData(&mass);
        }
        things.push_back(t);
        bodies.push_back(body);
    }

    void play(const Thing& t, b2Body& b) {
        if (t.role == Role::Marker || t.role == Role::Alien) return;
        const b2Vec2 p = b.GetPosition();
        if (t.role == Role::Lane && std::abs(p.x) > kEdge) {
            b.SetTransform(b2Vec2(p.x - std::copysign(2 * kEdge, p.x), p.y), 0);
        } else if (t.role == Role::Drop && p.y < -kEdge) {
            b.SetTransform(b2Vec2(p.x, kEdge), 0);
            b.SetLinearVelocity(b2Vec2(0, 0));
        } else if (t.role == Role::Shot && p.y > kEdge) {
            b.SetTransform(b2Vec2(p.x, -kEdge), 0);
        }
    }

    b2World world;
    std::vector<Thing> things;
    std::vector<b2Body*> bodies;
    int frames = 0;
};

constexpr int kWarmUpFrames = 120;

void PhysicsHopshot(benchmark::State& state) {
    EngineScene scene;
    for (int i = 0; i < kWarmUpFrames; ++i) scene.frame();
    Counter::contacts = 0;
    for (auto _ : state) scene.frame();
    state.counters["hooks/frame"] =
        benchmark::Counter(static_cast<double>(Counter::contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PhysicsHopshot)->Name("Physics/hopshot");

void PhysicsBaseline(benchmark::State& state) {
    RawScene scene;
    for (int i = 0; i < kWarmUpFrames; ++i) scene.frame();
    scene.listener.contacts = 0;
    for (auto _ : state) scene.frame();
    state.counters["begins/frame"] =
        benchmark::Counter(static_cast<double>(scene.listener.contacts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PhysicsBaseline)->Name("Physics/baseline");

// ----- A crossing stage, scaled -----
//
// Crossing1 as the game loads it, with every lane object (cars, trucks, racers, turtles, logs
// and the water gaps between them: the objects that drift with `RiverObjects`) joined by
// copies of itself spread evenly along its own lane, so that a lane of three cars holds thirty
// at 10x, all of them overlapping their neighbours. The frog waits on the bank. Each iteration
// times the physics phase of one 1/60 s frame and nothing else; the rest of the frame (the
// lanes' wrapping, the stage manager, the tweens) runs untimed around it.

// Marks the end of the input phase and the end of the physics phase, which are the first two
// things a frame does: added after every other system, its input hook is the last one before
// the physics phase and its physics hook the last one in it.
class PhaseTimer final : public WorldSystem {
public:
    void onInput(World&) override { begin_ = Clock::now(); }
    void onPhysics(World&, float) override { seconds = std::chrono::duration<double>(Clock::now() - begin_).count(); }
    double seconds = 0;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin_;
};

class ScaledStage {
public:
    explicit ScaledStage(int copies) {
        SessionOptions options;
        options.world.echoLog = false;
        session = std::make_unique<Session>(options);
        World& world = *session->world;
        world.addSystem(timer);
        AppManager::lfeCount = 4;
        world.start("Crossing1");
        const SceneObject* left = world.findFirstByTag("L_HorizReset");
        const SceneObject* right = world.findFirstByTag("R_HorizReset");
        const float x0 = left->position().x, width = right->position().x - x0;
        std::vector<SceneObject*> lane;
        for (const auto& o : world.objects())
            if (!o->parent() && o->get<RiverObjects>()) lane.push_back(o.get());
        for (SceneObject* original : lane) {
            const RiverObjects& drift = *original->get<RiverObjects>();
            TemplateRef tmpl{original->templateName(), world.content().findTemplate(original->templateName())};
            for (int k = 1; k < copies; ++k) {
                Vec3 at = original->position();
                at.x = x0 + std::fmod(at.x - x0 + width * static_cast<float>(k) / static_cast<float>(copies), width);
                SceneObject* copy = world.create(tmpl, at);
                copy->get<RiverObjects>()->speed = drift.speed;
                copy->get<RiverObjects>()->left = drift.left;
            }
        }
        laneObjects = lane.size() * static_cast<size_t>(copies);
    }

    /// One frame; returns how long its physics phase took.
    double frame() {
        session->world->runFrame(kStep);
        return timer.seconds;
    }

    PhaseTimer timer;
    std::unique_ptr<Session> session;
    size_t laneObjects = 0;
};

// Each scale is timed over the same stretch of play, the thirty seconds after the warm-up, in
// runs that the benchmark interleaves with the other scales' runs. A shared machine's speed
// drifts by a quarter or more over spans of seconds, so one long run of each scale, taken at
// different times and over different stretches of play, compared the machine's moments as
// much as the stages.
constexpr int kScalingFrames = 1800;
constexpr int kScalingRuns = 21;

void PhysicsScaling(benchmark::State& state, int copies) {
    ScaledStage stage(copies);
    // Long enough for the first frog to arrive and every drifting object to get going.
    for (int i = 0; i < 4 * kWarmUpFrames; ++i) stage.frame();
    for (auto _ : state) state.SetIterationTime(stage.frame());
    state.counters["lane_objects"] = static_cast<double>(stage.laneObjects);
}
void timedLikeEveryScale(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(kScalingFrames)->Repetitions(kScalingRuns);
}
BENCHMARK_CAPTURE(PhysicsScaling, 1x, 1)->Apply(timedLikeEveryScale);
BENCHMARK_CAPTURE(PhysicsScaling, 4x, 4)->Apply(timedLikeEveryScale);
BENCHMARK_CAPTURE(PhysicsScaling, 10x, 10)->Apply(timedLikeEveryScale);

}  // namespace
}  // namespace hop
