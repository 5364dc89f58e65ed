// The physics system run through the real frame loop: small scenes built in code, stepped at
// 1/60 s, with a behaviour on every object that writes down each contact hook it hears.

#include "engine/physics/Physics.h"

#include "engine/store/PreferencesStore.h"
#include "engine/scene/World.h"
#include "platform/Behaviour.h"
#include "platform/Components.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace hop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kStep = 1.0f / 60.0f;

struct Heard {
    uint64_t frame;
    std::string text;  // "Self~Other" for a trigger hook, "Self#Other" for a collision hook
};

/// Writes down every contact hook it hears; a test may give it something to do as well.
struct Listener : Behaviour {
    std::vector<Heard>* log = nullptr;
    std::function<void(Listener&, const Contact&)> onContact;

    void onTriggerContact(const Contact& c) override { hear(c, "~"); }
    void onCollisionContact(const Contact& c) override { hear(c, "#"); }
    void hear(const Contact& c, const char* mark) {
        if (log) log->push_back({engine().time().frame, object().name() + mark + c.other.name()});
        if (onContact) onContact(*this, c);
    }
    static void describe(Describe<Listener>& d) { d.name("Listener"); }
};

/// A listener whose hooks act on contacts with "Prey" alone.
struct Hunter : Listener {
    static void describe(Describe<Hunter>& d) { d.name("Hunter").reactsToContactWith({"Prey"}); }
};

/// A behaviour without contact hooks, as most are.
struct Idle : Behaviour {
    void frame() override {}
    static void describe(Describe<Idle>& d) { d.name("Idle"); }
};

/// Moves objects by a fixed offset in every frame that game time runs, in the tween phase,
/// as a move-by tween does.
struct Nudger : WorldSystem {
    struct Push {
        ObjectRef object;
        Vec3 step;
    };
    std::vector<Push> pushes;
    void onTweens(World&, float dt) override {
        if (dt <= 0) return;
        for (const Push& p : pushes)
            if (SceneObject* o = p.object.get()) o->setLocalPosition(o->localPosition() + p.step);
    }
};

Json box(float w, float h, bool trigger = false) {
    return {{"shape", "box"}, {"size", {w, h}}, {"trigger", trigger}};
}
Json circle(float r, bool trigger = false) { return {{"shape", "circle"}, {"radius", r}, {"trigger", trigger}}; }

/// A test object: its body kind ("" for none), settings and colliders, and its children.
struct Part {
    std::string name{};
    Vec3 at{};
    std::string body{};
    Json bodySettings = Json::object();
    std::vector<Json> colliders{};
    std::vector<Part> children{};
    bool active = true;
    std::string tag = "Untagged";
    std::string behaviour = "Listener";  // "" for none
};

/// A world with the physics system and the nudger, without any content files.
class Rig {
public:
    explicit Rig(Vec2 gravity = {0, 0}) {
        registerEngineComponents(registry);
        registry.add<Listener>();
        registry.add<Hunter>();
        registry.add<Idle>();
        WorldOptions options;
        options.echoLog = false;
        options.gravity = gravity;
        world = std::make_unique<World>(content, prefs, options);
        physics = std::make_unique<PhysicsSystem>(world->options());
        world->addSystem(*physics);
        world->addSystem(nudger);
    }
    ~Rig() { world.reset(); }

    SceneObject& add(const Part& part, SceneObject* parent = nullptr) {
        SceneObject* made = world->build(blueprint(part), parent);
        std::vector<Listener*> listeners;
        made->collectInChildren(listeners);
        for (Listener* l : listeners) l->log = &log;
        return *made;
    }

    SceneObject& find(const std::string& name) const {
        SceneObject* o = world->findByName(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    Listener& listener(const std::string& name) const { return *find(name).get<Listener>(); }
    Body& body(const std::string& name) const { return *find(name).get<Body>(); }

    void frames(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) world->runFrame(dt);
    }
    void nudge(SceneObject& o, Vec3 step) { nudger.pushes.push_back({o.ref(), step}); }

    std::vector<std::string> heard() const {
        std::vector<std::string> texts;
        for (const Heard& h : log) texts.push_back(h.text);
        return texts;
    }
    std::vector<std::string> heardWithFrames() const {
        std::vector<std::string> texts;
        for (const Heard& h : log) texts.push_back(std::to_string(h.frame) + " " + h.text);
        return texts;
    }

    Registry registry;
    Content content{registry};
    MemoryPreferences prefs;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsSystem> physics;
    Nudger nudger;
    std::vector<Heard> log;

private:
    ComponentSpec component(const char* type, Json values) const {
        ComponentSpec c;
        c.type = registry.find(type);
        c.layers.push_back({std::move(values), -1});
        return c;
    }
    ObjectSpec blueprint(const Part& part) const {
        ObjectSpec s;
        s.name = part.name;
        s.tag = part.tag;
        s.position = part.at;
        s.active = part.active;
        if (!part.body.empty()) {
            Json settings = part.bodySettings;
            settings["kind"] = part.body;
            s.components.push_back(component("Body", settings));
        }
        for (const Json& c : part.colliders) s.components.push_back(component("Collider", c));
        if (!part.behaviour.empty()) s.components.push_back(component(part.behaviour.c_str(), Json::object()));
        for (const Part& child : part.children) s.children.push_back(blueprint(child));
        return s;
    }
};

// ----- Bodies: forces, gravity and velocity -----

struct ForceCase {
    const char* name;
    float mass;
    float gravityScale;
    std::vector<Json> colliders;
    Vec2 startVelocity;
    Vec2 force;
    Vec2 afterOneStep;
    Vec2 afterTwoSteps;
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceTest : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceTest, VelocityChangesByForceTimesStepOverMassOnceAtTheNextStep) {
    const ForceCase& c = GetParam();
    Rig rig({0, -10});
    rig.add({.name = "Frog", .body = "dynamic",
             .bodySettings = {{"mass", c.mass}, {"gravityScale", c.gravityScale}}, .colliders = c.colliders});
    Body& body = rig.body("Frog");
    if (c.startVelocity.x != 0 || c.startVelocity.y != 0) body.setVelocity(c.startVelocity);
    body.addForce({c.force.x / 2, c.force.y / 2});
    body.addForce({c.force.x / 2, c.force.y / 2});  // forces added before a step add up

    rig.frames(1);
    EXPECT_NEAR(body.velocity().x, c.afterOneStep.x, 1e-5f);
    EXPECT_NEAR(body.velocity().y, c.afterOneStep.y, 1e-5f);
    EXPECT_NEAR(rig.find("Frog").position().x, c.afterOneStep.x * kStep, 1e-6f);

    rig.frames(1);
    EXPECT_NEAR(body.velocity().x, c.afterTwoSteps.x, 1e-5f);
    EXPECT_NEAR(body.velocity().y, c.afterTwoSteps.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ForceTest,
    ::testing::Values(
        ForceCase{"NoCollider", 2, 0, {}, {}, {12, -6}, {0.1f, -0.05f}, {0.1f, -0.05f}},
        // The Body's mass counts, not the collider's area (4 here).
        ForceCase{"SolidBox", 2, 0, {box(2, 2)}, {}, {12, -6}, {0.1f, -0.05f}, {0.1f, -0.05f}},
        ForceCase{"TriggerOnly", 0.5f, 0, {circle(0.2f, true)}, {}, {3, 0}, {0.1f, 0}, {0.1f, 0}},
        ForceCase{"OnTopOfASetVelocity", 1, 0, {box(1, 1)}, {2, 1}, {6, 0}, {2.1f, 1}, {2.1f, 1}},
        ForceCase{"GravityScaled", 1, 2, {box(1, 1)}, {}, {}, {0, -20 * kStep}, {0, -40 * kStep}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTest, VelocitySetByABehaviourMovesTheBodyAndReadsBack) {
    Rig rig;
    rig.add({.name = "Car", .body = "kinematic", .colliders = {box(1, 1)}});
    rig.add({.name = "Log", .at = {0, 5, 0}, .body = "dynamic", .bodySettings = {{"linearDrag", 3}},
             .colliders = {box(1, 1)}});
    rig.body("Car").setVelocity({3, 0});
    rig.body("Log").setVelocity({0, 2});
    rig.frames(30);
    EXPECT_NEAR(rig.find("Car").position().x, 1.5f, 1e-4f);
    EXPECT_EQ(rig.body("Car").velocity().x, 3);
    // Drag slows a dynamic body: v * (1 / (1 + step * drag)) per step.
    EXPECT_NEAR(rig.body("Log").velocity().y, 2 * std::pow(1 / (1 + kStep * 3), 30.0f), 1e-4f);
}

// ----- Which pairs call which hooks -----

struct PairCase {
    const char* name;
    std::string aBody;
    Json aCollider;
    std::string bBody;
    Json bCollider;
    bool bEnabled;
    std::vector<std::string> heard;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairTest, OverlappingCollidersCallTheHooksOfBothObjectsOnce) {
    const PairCase& c = GetParam();
    Rig rig;
    Json bCollider = c.bCollider;
    bCollider["enabled"] = c.bEnabled;
    rig.add({.name = "A", .at = {0, 0, 0}, .body = c.aBody, .colliders = {c.aCollider}});
    rig.add({.name = "B", .at = {0.6f, 0.2f, 0}, .body = c.bBody, .colliders = {bCollider}});
    rig.frames(20);
    EXPECT_EQ(rig.heard(), c.heard);
}

const std::vector<std::string> kCollision{"A#B", "B#A"};
const std::vector<std::string> kTrigger{"A~B", "B~A"};

INSTANTIATE_TEST_SUITE_P(
    Contacts, PairTest,
    ::testing::Values(
        PairCase{"DynamicSolidStaticSolid", "dynamic", box(1, 1), "static", box(1, 1), true, kCollision},
        PairCase{"DynamicSolidDynamicSolid", "dynamic", circle(0.5f), "dynamic", box(1, 1), true, kCollision},
        PairCase{"DynamicSolidKinematicSolid", "dynamic", box(1, 1), "kinematic", circle(0.5f), true, kCollision},
        PairCase{"DynamicTriggerNoBodySolid", "dynamic", box(1, 1, true), "", box(1, 1), true, kTrigger},
        PairCase{"DynamicSolidNoBodyTrigger", "dynamic", circle(0.5f), "", box(1, 1, true), true, kTrigger},
        PairCase{"DynamicTriggerDynamicTrigger", "dynamic", box(1, 1, true), "dynamic", box(1, 1, true), true, kTrigger},
        PairCase{"KinematicSolidStaticSolid", "kinematic", box(1, 1), "static", box(1, 1), true, kCollision},
        PairCase{"KinematicSolidNoBodySolid", "kinematic", circle(0.5f), "", box(1, 1), true, kCollision},
        PairCase{"KinematicTriggerKinematicTrigger", "kinematic", box(1, 1, true), "kinematic", circle(0.5f, true), true, kTrigger},
        PairCase{"KinematicSolidNoBodyTrigger", "kinematic", box(1, 1), "", box(1, 1, true), true, kTrigger},
        // Two colliders that never move never meet.
        PairCase{"NoBodySolidStaticTrigger", "", box(1, 1), "static", box(1, 1, true), true, {}},
        PairCase{"StaticSolidNoBodySolid", "static", box(1, 1), "", box(1, 1), true, {}},
        // A switched-off collider meets nothing.
        PairCase{"SwitchedOffUnderDynamic", "dynamic", box(1, 1), "", box(1, 1, true), false, {}},
        PairCase{"SwitchedOffUnderKinematic", "kinematic", box(1, 1), "", box(1, 1, true), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class BeginOnceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BeginOnceTest, APairBeginsOnceUntilItPartsAndTouchesAgain) {
    Rig rig;
    rig.add({.name = "Mover", .at = {-2, 0, 0}, .body = GetParam(), .colliders = {box(0.5f, 0.5f, true)}});
    rig.add({.name = "Gate", .colliders = {box(1, 3, true)}});
    rig.body("Mover").setVelocity({3, 0});
    rig.frames(90);  // through the gate and out the other side
    EXPECT_THAT(rig.heard(), ElementsAre("Mover~Gate", "Gate~Mover"));
    rig.body("Mover").setVelocity({-3, 0});
    rig.frames(90);  // and back
    EXPECT_THAT(rig.heard(), ElementsAre("Mover~Gate", "Gate~Mover", "Mover~Gate", "Gate~Mover"));
}

INSTANTIATE_TEST_SUITE_P(Contacts, BeginOnceTest, ::testing::Values("dynamic", "kinematic"));

TEST(PhysicsTest, ContactsThatBeginInOneStepAreEachReportedInObjectIdOrder) {
    Rig rig;
    rig.add({.name = "Wall1", .at = {-0.9f, 0, 0}, .colliders = {box(0.6f, 0.6f)}});
    rig.add({.name = "Drop", .at = {0.9f, 0, 0}, .body = "dynamic", .colliders = {circle(0.3f)}});
    rig.add({.name = "Wall2", .at = {0, 0.9f, 0}, .colliders = {box(0.6f, 0.6f)}});
    rig.add({.name = "Car", .at = {0, -0.9f, 0}, .body = "kinematic", .colliders = {box(0.6f, 0.6f)}});
    rig.frames(3);
    ASSERT_THAT(rig.heard(), IsEmpty());
    rig.add({.name = "Blast", .body = "kinematic", .colliders = {circle(1, true)}});
    rig.frames(3);
    EXPECT_THAT(rig.heardWithFrames(),
                ElementsAre("4 Wall1~Blast", "4 Blast~Wall1", "4 Drop~Blast", "4 Blast~Drop", "4 Wall2~Blast",
                            "4 Blast~Wall2", "4 Car~Blast", "4 Blast~Car"));
}

TEST(PhysicsTest, CollidersOnChildrenBelongToTheirParentsBody) {
    Rig rig;
    rig.add({.name = "Frog", .at = {-3, 0, 0}, .body = "kinematic",
             .children = {{.name = "Nose", .at = {0.2f, 0, 0}, .colliders = {box(0.4f, 0.4f, true)}},
                          {.name = "Tail", .at = {-0.2f, 0, 0}, .colliders = {circle(0.3f)}}}});
    rig.add({.name = "Marker", .colliders = {box(0.2f, 2, true)}});
    rig.body("Frog").setVelocity({2, 0});
    rig.frames(150);
    // The two children touch each other from the start but are one body; the body's own
    // object carries no collider and hears nothing. The nose, ahead, arrives first.
    EXPECT_THAT(rig.heard(), ElementsAre("Nose~Marker", "Marker~Nose", "Tail~Marker", "Marker~Tail"));
    ASSERT_EQ(rig.log.size(), 4u);
    // The nose's front edge reaches the marker after 1.25 s, the tail's 0.3 units later.
    EXPECT_NEAR(static_cast<float>(rig.log[0].frame), 76, 1);
    EXPECT_NEAR(static_cast<float>(rig.log[2].frame), 85, 1);
}

TEST(PhysicsTest, AChildColliderOutlivingItsBodyBecomesAStaticColliderOfItsOwn) {
    Rig rig;
    rig.add({.name = "Log", .body = "kinematic",
             .children = {{.name = "Turtle", .at = {0, 2, 0}, .colliders = {box(0.5f, 0.5f, true)}}}});
    rig.frames(1);
    rig.world->keepAcrossScenes(rig.find("Turtle"));  // leaves the log, staying where it is
    rig.world->destroy(rig.find("Log"));
    rig.frames(1);
    rig.add({.name = "Car", .at = {-2, 2, 0}, .body = "kinematic", .colliders = {box(0.5f, 0.5f)}});
    rig.body("Car").setVelocity({4, 0});
    rig.frames(30);
    EXPECT_THAT(rig.heard(), ElementsAre("Turtle~Car", "Car~Turtle"));
    EXPECT_NEAR(rig.find("Turtle").position().x, 0, 1e-6f);
}

// ----- Switching colliders on and off -----

struct SwitchCase {
    const char* name;
    std::string frogBody;
    std::string hazardBody;
    bool switchObject;  // switch the hazard's object instead of its collider
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchOnTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchOnTest, AColliderSwitchedOnOverAnObjectReportsAtTheNextStep) {
    const SwitchCase& c = GetParam();
    Rig rig;
    rig.add({.name = "Frog", .body = c.frogBody, .colliders = {box(0.8f, 0.8f)}});
    Json hazard = box(2, 2, true);
    hazard["enabled"] = c.switchObject;
    rig.add({.name = "Hazard", .body = c.hazardBody, .colliders = {hazard}, .active = !c.switchObject});
    rig.listener("Hazard").onContact = [](Listener& self, const Contact& contact) {
        self.engine().destroy(contact.other);
    };
    auto switchHazard = [&](bool on) {
        SceneObject& h = rig.find("Hazard");
        if (c.switchObject) h.setActive(on);
        else h.get<Collider>()->enabled = on;
    };

    rig.frames(120);  // long enough for a resting body to be put to sleep, were sleeping allowed
    EXPECT_THAT(rig.heard(), IsEmpty());

    switchHazard(true);
    rig.frames(1);
    EXPECT_THAT(rig.heardWithFrames(), ElementsAre("121 Frog~Hazard", "121 Hazard~Frog"));
    EXPECT_EQ(rig.world->findByName("Frog"), nullptr);

    // Switched off, the hazard meets nothing, not even a frog placed right on it...
    switchHazard(false);
    rig.frames(1);
    rig.add({.name = "Frog2", .body = c.frogBody, .colliders = {box(0.8f, 0.8f)}});
    rig.frames(10);
    EXPECT_EQ(rig.log.size(), 2u);
    // ...until it is switched on again. (Frog2 is newer than the hazard, so the hazard hears
    // first; the frog it destroys still hears of the contact that began.)
    switchHazard(true);
    rig.frames(1);
    EXPECT_THAT(rig.heardWithFrames(),
                ElementsAre("121 Frog~Hazard", "121 Hazard~Frog", "133 Hazard~Frog2", "133 Frog2~Hazard"));
}

INSTANTIATE_TEST_SUITE_P(Contacts, SwitchOnTest,
                         ::testing::Values(SwitchCase{"DynamicFrogStaticHazard", "dynamic", "", false},
                                           SwitchCase{"KinematicFrogStaticHazard", "kinematic", "", false},
                                           SwitchCase{"KinematicFrogKinematicHazard", "kinematic", "kinematic", false},
                                           SwitchCase{"DynamicFrogHazardObjectSwitched", "dynamic", "", true},
                                           SwitchCase{"KinematicFrogHazardObjectSwitched", "kinematic", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTest, AColliderSwitchedOffInAHookStillTellsThatStepsContactsAndNothingAfter) {
    Rig rig;
    rig.add({.name = "Alien1", .at = {-0.5f, 0, 0}, .body = "dynamic", .colliders = {box(0.5f, 0.5f)}});
    rig.add({.name = "Alien2", .at = {0.5f, 0, 0}, .colliders = {box(0.5f, 0.5f)}});
    rig.frames(1);
    rig.add({.name = "Trap", .body = "kinematic", .colliders = {box(2, 1, true)}});
    rig.listener("Trap").onContact = [](Listener& self, const Contact&) {
        self.object().get<Collider>()->enabled = false;
    };
    rig.frames(2);
    EXPECT_THAT(rig.heard(), ElementsAre("Alien1~Trap", "Trap~Alien1", "Alien2~Trap", "Trap~Alien2"));
    // Moved on to a third alien, the switched-off trap meets nothing.
    rig.add({.name = "Alien3", .at = {3, 0, 0}, .colliders = {box(0.5f, 0.5f)}});
    rig.find("Trap").setPosition({3, 0, 0});
    rig.frames(5);
    EXPECT_EQ(rig.heard().size(), 4u);
}

// ----- Hooks that change the scene -----

struct HookCase {
    const char* name;
    std::function<void(Rig&)> arrange;  // gives the hooks something to do
    std::vector<std::string> heard;
};
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class HookTest : public ::testing::TestWithParam<HookCase> {};

// A bomb lands on two aliens at once; what one hook does decides what the other contacts report.
TEST_P(HookTest, HooksMayDestroyObjectsBetweenTheContactsOfOneStep) {
    Rig rig;
    rig.add({.name = "Alien1", .at = {-0.5f, 0, 0}, .body = "kinematic", .colliders = {box(0.5f, 0.5f)}});
    rig.add({.name = "Alien2", .at = {0.5f, 0, 0}, .colliders = {box(0.5f, 0.5f)}});
    rig.frames(1);
    rig.add({.name = "Bomb", .body = "dynamic", .colliders = {circle(1, true)}});
    GetParam().arrange(rig);
    rig.body("Bomb").setVelocity({0, -1});
    rig.frames(30);
    EXPECT_EQ(rig.heard(), GetParam().heard);
}

void destroyOnContact(Rig& rig, const std::string& who, const std::string& victim) {
    rig.listener(who).onContact = [&rig, victim](Listener&, const Contact&) {
        if (SceneObject* v = rig.world->findByName(victim)) rig.world->destroy(*v);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, HookTest,
    ::testing::Values(
        HookCase{"NothingHappens", [](Rig&) {},
                 {"Alien1~Bomb", "Bomb~Alien1", "Alien2~Bomb", "Bomb~Alien2"}},
        // Whatever the hooks destroy, the contacts that began in the step are all told.
        HookCase{"BombDestroysItself", [](Rig& r) { destroyOnContact(r, "Bomb", "Bomb"); },
                 {"Alien1~Bomb", "Bomb~Alien1", "Alien2~Bomb", "Bomb~Alien2"}},
        HookCase{"FirstAlienDestroysTheBomb", [](Rig& r) { destroyOnContact(r, "Alien1", "Bomb"); },
                 {"Alien1~Bomb", "Bomb~Alien1", "Alien2~Bomb", "Bomb~Alien2"}},
        HookCase{"FirstAlienDestroysTheSecond", [](Rig& r) { destroyOnContact(r, "Alien1", "Alien2"); },
                 {"Alien1~Bomb", "Bomb~Alien1", "Alien2~Bomb", "Bomb~Alien2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTest, AnObjectDestroyedInAHookTakesPartInNoLaterStepOfTheFrame) {
    Rig rig;
    rig.add({.name = "Marker1", .colliders = {box(0.2f, 1, true)}});
    rig.add({.name = "Marker2", .at = {0.6f, 0, 0}, .colliders = {box(0.2f, 1, true)}});
    rig.frames(1);
    rig.add({.name = "Shot", .body = "kinematic", .colliders = {box(0.2f, 0.2f, true)}});
    rig.body("Shot").setVelocity({30, 0});  // 0.5 a step: onto the second marker at the next step
    destroyOnContact(rig, "Marker1", "Shot");
    rig.frames(1, 2 * kStep);  // one frame, two steps
    EXPECT_EQ(rig.physics->stepsTaken(), 3u);
    // Both sides hear the contact of the first step; the destroyed shot meets no second marker.
    EXPECT_THAT(rig.heard(), ElementsAre("Marker1~Shot", "Shot~Marker1"));
    rig.frames(5);
    EXPECT_THAT(rig.heard(), ElementsAre("Marker1~Shot", "Shot~Marker1"));
}

TEST(PhysicsTest, AWallDestroyedInAHookStopsNothingInTheRestOfTheFrame) {
    Rig rig;
    rig.add({.name = "Ball", .body = "dynamic", .colliders = {circle(0.2f)}});
    rig.add({.name = "Button", .colliders = {box(0.5f, 0.5f, true)}});
    rig.add({.name = "Door", .at = {0.7f, 0, 0}, .colliders = {box(0.2f, 2)}});
    destroyOnContact(rig, "Button", "Door");
    rig.body("Ball").setVelocity({12, 0});  // 0.2 a step: at the door by the second step
    rig.frames(1, 5 * kStep);
    EXPECT_THAT(rig.heard(), ElementsAre("Ball~Button", "Button~Ball"));
    EXPECT_NEAR(rig.find("Ball").position().x, 1, 1e-4f);
    EXPECT_NEAR(rig.body("Ball").velocity().x, 12, 1e-4f);
}

TEST(PhysicsTest, HooksMayCreateObjectsAndSetVelocities) {
    Rig rig;
    rig.add({.name = "Frog", .body = "dynamic", .colliders = {box(0.5f, 0.5f)}});
    rig.add({.name = "Spring", .colliders = {box(1, 1, true)}});
    rig.listener("Spring").onContact = [&rig](Listener&, const Contact& c) {
        c.other.get<Body>()->setVelocity({6, 0});
        rig.add({.name = "Splash", .at = c.other.position(), .colliders = {circle(0.5f, true)}});
    };
    rig.frames(1);
    EXPECT_THAT(rig.heard(), ElementsAre("Frog~Spring", "Spring~Frog"));
    rig.frames(1);
    // The splash made in the hook meets the frog at the next step, and the frog leaves with
    // the velocity the hook gave it.
    EXPECT_THAT(rig.heard(), ElementsAre("Frog~Spring", "Spring~Frog", "Frog~Splash", "Splash~Frog"));
    EXPECT_NEAR(rig.find("Frog").position().x, 6 * kStep, 1e-4f);
}

// ----- Pairs nobody hears of -----

struct HearingCase {
    const char* name;
    std::string aBehaviour, aTag;
    std::string bBehaviour, bTag;
    std::vector<std::string> heard;
};
void PrintTo(const HearingCase& c, std::ostream* os) { *os << c.name; }

class HearingTest : public ::testing::TestWithParam<std::tuple<HearingCase, std::string>> {};

// A moves through B; the pair makes a contact only when a behaviour of one of them reacts to
// the other's tag, and then both sides' hooks hear of it.
TEST_P(HearingTest, APairMakesAContactOnlyWhenOneSideReactsToTheOthersTag) {
    const auto& [c, moverBody] = GetParam();
    Rig rig;
    rig.add({.name = "A", .at = {-2, 0, 0}, .body = moverBody, .colliders = {box(0.5f, 0.5f, true)}, .tag = c.aTag,
             .behaviour = c.aBehaviour});
    rig.add({.name = "B", .colliders = {box(1, 3, true)}, .tag = c.bTag, .behaviour = c.bBehaviour});
    rig.body("A").setVelocity({3, 0});
    rig.frames(40);  // A is inside B
    // Box2D pairs a dynamic body's fixtures, and only those; nothing pairs a pair nobody hears of.
    const bool paired = moverBody == "dynamic" && !c.heard.empty();
    EXPECT_EQ(rig.physics->box2dContacts(), paired ? 1 : 0);
    rig.frames(50);  // and out the other side
    EXPECT_EQ(rig.heard(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Hearing, HearingTest,
    ::testing::Combine(
        ::testing::Values(
            HearingCase{"NoBehaviours", "", "Car", "", "Car", {}},
            HearingCase{"BehavioursWithoutHooks", "Idle", "Car", "Idle", "Car", {}},
            HearingCase{"HunterMeetsPrey", "Hunter", "Frog", "Idle", "Prey", {"A~B"}},
            // B's hooks act on prey only, but hear of the contact that A's hooks react to.
            HearingCase{"OneSideReactsBothHear", "Hunter", "Rock", "Hunter", "Prey", {"A~B", "B~A"}},
            HearingCase{"HuntersWithoutPrey", "Hunter", "Rock", "Hunter", "Rock", {}},
            // Hooks that declare nothing hear of everything.
            HearingCase{"UndeclaredHooksHearAll", "Idle", "Rock", "Listener", "Untagged", {"B~A"}}),
        ::testing::Values("dynamic", "kinematic")),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param); });

struct PushCase {
    const char* name;
    std::string targetBody;
    Vec2 targetSize;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class UnheardPushTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(UnheardPushTest, SolidCollidersStillPushWhenNoHookHearsOfThem) {
    const PushCase& c = GetParam();
    Rig rig;
    rig.add({.name = "Crate", .at = {-2, 0, 0}, .body = "dynamic", .colliders = {box(0.5f, 0.5f)}, .behaviour = "Idle"});
    rig.add({.name = "Block", .body = c.targetBody, .colliders = {box(c.targetSize.x, c.targetSize.y)},
             .behaviour = "Hunter"});  // hunts prey, not crates
    rig.body("Crate").setVelocity({3, 0});
    rig.frames(60);
    EXPECT_THAT(rig.heard(), IsEmpty());
    EXPECT_EQ(rig.physics->box2dContacts(), 1) << "the pair is in Box2D for the push";
    // The crate's right edge stays at the block's left edge.
    const float blockLeft = rig.find("Block").position().x - c.targetSize.x / 2;
    EXPECT_LT(rig.find("Crate").position().x + 0.25f, blockLeft + 0.02f);
    if (c.targetBody == "dynamic") {
        EXPECT_GT(rig.body("Block").velocity().x, 1) << "the crate passed its push on";
    } else {
        EXPECT_NEAR(rig.body("Crate").velocity().x, 0, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Hearing, UnheardPushTest,
                         ::testing::Values(PushCase{"AgainstAWall", "static", {0.2f, 3}},
                                           PushCase{"AgainstALooseBlock", "dynamic", {0.5f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

class TagChangeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TagChangeTest, AChangedTagStartsAndEndsContactsAtTheNextStep) {
    Rig rig;
    rig.add({.name = "Frog", .body = GetParam(), .colliders = {box(0.8f, 0.8f, true)}, .behaviour = "Hunter"});
    SceneObject& rock = rig.add({.name = "Rock", .at = {0.3f, 0, 0}, .colliders = {box(1, 1, true)}, .tag = "Rock",
                                 .behaviour = "Idle"});
    const int paired = GetParam() == "dynamic" ? 1 : 0;  // Box2D pairs only a dynamic body's fixtures
    rig.frames(5);
    EXPECT_THAT(rig.heard(), IsEmpty());
    EXPECT_EQ(rig.physics->box2dContacts(), 0);

    rock.setTag("Prey");
    rig.frames(1);
    EXPECT_THAT(rig.heardWithFrames(), ElementsAre("6 Frog~Rock"));
    EXPECT_EQ(rig.physics->box2dContacts(), paired);
    rig.frames(5);  // touching goes on: no second beginning
    EXPECT_EQ(rig.log.size(), 1u);

    // A tag on the frog's side changes nothing: the frog still hunts the prey it touches.
    rig.find("Frog").setTag("Toad");
    rig.frames(2);
    EXPECT_EQ(rig.log.size(), 1u);

    rock.setTag("Rock");
    rig.frames(1);
    EXPECT_EQ(rig.physics->box2dContacts(), 0) << "a pair nobody hears of any more ends";
    rock.setTag("Prey");
    rig.frames(1);
    EXPECT_THAT(rig.heardWithFrames(), ElementsAre("6 Frog~Rock", "15 Frog~Rock"));
}

INSTANTIATE_TEST_SUITE_P(Hearing, TagChangeTest, ::testing::Values("dynamic", "kinematic"));

TEST(PhysicsTest, ABehaviourWithHooksAddedToAnObjectHearsFromTheNextStep) {
    Rig rig;
    SceneObject& frog = rig.add({.name = "Frog", .body = "dynamic", .colliders = {box(0.8f, 0.8f, true)},
                                 .behaviour = "Idle"});
    rig.add({.name = "Pond", .colliders = {box(2, 2, true)}, .behaviour = ""});
    rig.frames(3);
    EXPECT_EQ(rig.physics->box2dContacts(), 0);
    static_cast<Listener&>(rig.world->addComponent(frog, *rig.registry.find("Listener"))).log = &rig.log;
    rig.frames(1);
    EXPECT_THAT(rig.heardWithFrames(), ElementsAre("4 Frog~Pond"));
}

// ----- Transforms -----

class MovedByTransformTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MovedByTransformTest, CollidersCarriedByAMovingParentMeetStaticMarkers) {
    Rig rig;
    const std::string alienBody = GetParam();
    auto alien = [&](const char* name, float x) {
        return Part{.name = name, .at = {x, 0, 0}, .body = alienBody, .colliders = {box(0.5f, 0.5f)}};
    };
    SceneObject& wave = rig.add({.name = "Wave", .children = {alien("Alien1", -1), alien("Alien2", 1)}});
    rig.add({.name = "Marker", .at = {4, 0, 0}, .colliders = {box(0.2f, 4, true)}});
    rig.add({.name = "Block", .at = {4, 2, 0}, .colliders = {box(0.2f, 1)}});
    rig.nudge(wave, {0.1f, 0, 0});
    rig.frames(80);
    // Alien2 leads; each meets the marker once. The block overlaps the marker, but neither
    // of the two ever moves, so they never meet.
    EXPECT_THAT(rig.heard(), ElementsAre("Alien2~Marker", "Marker~Alien2", "Alien1~Marker", "Marker~Alien1"));
    // Physics leaves the children where their parent puts them.
    EXPECT_NEAR(rig.find("Alien2").position().x, wave.position().x + 1, 1e-4f);
    EXPECT_NEAR(rig.find("Alien2").position().y, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Transforms, MovedByTransformTest, ::testing::Values("", "kinematic", "dynamic"),
                         [](const auto& info) { return info.param.empty() ? std::string("NoBody") : info.param; });

class RidingTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RidingTest, VelocityAndAPerFrameIncrementAddUp) {
    Rig rig;
    SceneObject& frog = rig.add({.name = "Frog", .body = GetParam(), .colliders = {box(0.5f, 0.5f)}});
    rig.body("Frog").setVelocity({0, 3});
    rig.nudge(frog, {0.05f, 0, 0});  // riding a log
    rig.frames(60);
    EXPECT_NEAR(frog.position().x, 3, 1e-3f);
    EXPECT_NEAR(frog.position().y, 3, 1e-3f);
    EXPECT_NEAR(rig.body("Frog").velocity().y, 3, 1e-5f);
    EXPECT_NEAR(rig.body("Frog").velocity().x, 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Transforms, RidingTest, ::testing::Values("dynamic", "kinematic"));

// ----- Crowded lanes -----

// Slow drifters packed into lanes, overlapping one another (which no hook hears of), and two
// watchers among them: one standing, one drifting against the lanes. Every contact a watcher
// hears must begin exactly at the step that starts with its collider overlapping a drifter's
// and that the step before did not, worked out here from where the bodies were.
TEST(PhysicsTest, InACrowdedLaneEveryContactBeginsAtTheStepItsCollidersFirstOverlap) {
    Rig rig;
    struct Mover {
        std::string name;
        Vec2 half;
    };
    std::vector<Mover> movers;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-6, 6), width(0.3f, 0.8f), speed(0.2f, 3.5f);
    for (int i = 0; i < 60; ++i) {
        const std::string name = "Drift" + std::to_string(i);
        const float y = static_cast<float>(i % 3) * 0.45f, w = width(random);
        const float v = (i % 2 ? -1.0f : 1.0f) * speed(random);
        rig.add({.name = name, .at = {along(random), y, 0}, .body = i % 4 == 3 ? "kinematic" : "dynamic",
                 .colliders = {box(2 * w, 0.4f, true)}, .tag = "Prey", .behaviour = "Idle"});
        rig.body(name).setVelocity({v, i % 5 == 0 ? 0.05f * v : 0.0f});
        movers.push_back({name, {w, 0.2f}});
    }
    rig.add({.name = "Stander", .at = {0.3f, 0.45f, 0}, .colliders = {box(0.5f, 0.5f, true)}, .behaviour = "Hunter"});
    rig.add({.name = "Walker", .at = {5, 0.2f, 0}, .body = "kinematic", .colliders = {box(0.5f, 0.6f, true)},
             .behaviour = "Hunter"});
    rig.body("Walker").setVelocity({-0.7f, 0});
    const std::vector<Mover> watchers{{"Stander", {0.25f, 0.25f}}, {"Walker", {0.25f, 0.3f}}};

    // Box2D's rule for two boxes: closer than the two skins of its polygons.
    const float reach = 2 * 0.01f + 10 * std::numeric_limits<float>::epsilon();
    auto touching = [&](const Mover& a, const Mover& b) {
        const Vec3 pa = rig.find(a.name).position(), pb = rig.find(b.name).position();
        const float dx = std::max(0.0f, std::fabs(pa.x - pb.x) - a.half.x - b.half.x);
        const float dy = std::max(0.0f, std::fabs(pa.y - pb.y) - a.half.y - b.half.y);
        return dx * dx + dy * dy < reach * reach;
    };
    std::vector<std::string> expected;
    std::vector<bool> before(watchers.size() * movers.size(), false);
    for (int frame = 0; frame < 360; ++frame) {
        const uint64_t next = rig.world->time().frame + 1;
        for (size_t w = 0; w < watchers.size(); ++w)
            for (size_t m = 0; m < movers.size(); ++m) {
                const bool now = touching(watchers[w], movers[m]);
                if (now && !before[w * movers.size() + m])
                    expected.push_back(std::to_string(next) + " " + watchers[w].name + "~" + movers[m].name);
                before[w * movers.size() + m] = now;
            }
        rig.frames(1);
    }
    std::vector<std::string> heard = rig.heardWithFrames();
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_GT(expected.size(), 40u);
    EXPECT_EQ(heard, expected);
}

// ----- Fast shots -----

struct ShotCase {
    const char* name;
    std::string shotBody;
    bool shotTrigger;
    std::string targetBody;
    bool targetTrigger;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class FastShotTest : public ::testing::TestWithParam<ShotCase> {};

// A shot 0.1 tall at 40 units a second moves 0.67 a step: its positions at the steps jump
// clean over a target 0.3 tall (4.67, then 5.33, with the target from 4.85 to 5.15).
TEST_P(FastShotTest, AFastShotMeetsAThinTarget) {
    const ShotCase& c = GetParam();
    Rig rig;
    rig.add({.name = "Shot", .body = c.shotBody, .colliders = {box(0.05f, 0.1f, c.shotTrigger)}});
    rig.add({.name = "Target", .at = {0, 5, 0}, .body = c.targetBody, .colliders = {box(1, 0.3f, c.targetTrigger)}});
    rig.body("Shot").setVelocity({0, 40});
    rig.frames(20);
    const bool trigger = c.shotTrigger || c.targetTrigger;
    EXPECT_THAT(rig.heard(), ElementsAre(trigger ? "Shot~Target" : "Shot#Target",
                                         trigger ? "Target~Shot" : "Target#Shot"));
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, FastShotTest,
    ::testing::Values(ShotCase{"DynamicTriggerNoBodyTrigger", "dynamic", true, "", true},
                      ShotCase{"DynamicTriggerNoBodySolid", "dynamic", true, "", false},
                      ShotCase{"DynamicSolidNoBodyTrigger", "dynamic", false, "", true},
                      ShotCase{"DynamicSolidNoBodySolid", "dynamic", false, "", false},
                      ShotCase{"DynamicSolidDynamicSolid", "dynamic", false, "dynamic", false},
                      ShotCase{"DynamicTriggerKinematicSolid", "dynamic", true, "kinematic", false},
                      ShotCase{"KinematicTriggerNoBodyTrigger", "kinematic", true, "", true},
                      ShotCase{"KinematicSolidStaticSolid", "kinematic", false, "static", false},
                      ShotCase{"KinematicTriggerDynamicTrigger", "kinematic", true, "dynamic", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- Time -----

struct TimeCase {
    const char* name;
    std::vector<float> frames;
    float timeScale;
    uint64_t steps;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class FixedStepTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FixedStepTest, PhysicsRunsInFixedStepsOfGameTime) {
    const TimeCase& c = GetParam();
    Rig rig;
    rig.add({.name = "Car", .body = "kinematic"});
    rig.body("Car").setVelocity({1, 0});
    rig.world->setTimeScale(c.timeScale);
    for (float dt : c.frames) rig.world->runFrame(dt);
    EXPECT_EQ(rig.physics->stepsTaken(), c.steps);
    EXPECT_NEAR(rig.find("Car").position().x, static_cast<float>(c.steps) * kStep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Time, FixedStepTest,
    ::testing::Values(TimeCase{"OneStepAFrame", std::vector<float>(10, kStep), 1, 10},
                      TimeCase{"HalfFrames", std::vector<float>(10, kStep / 2), 1, 5},
                      TimeCase{"DoubleFrames", std::vector<float>(4, 2 * kStep), 1, 8},
                      TimeCase{"UnevenFrames", {0.01f, 0.01f, 0.01f, 0.02f}, 1, 3},
                      // A long frame makes at most five steps and drops the rest.
                      TimeCase{"LongFrameThenAShortOne", {1.0f / 3.0f, kStep}, 1, 6},
                      TimeCase{"HalfSpeed", std::vector<float>(10, kStep), 0.5f, 5},
                      TimeCase{"Stopped", std::vector<float>(10, kStep), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTest, NothingStepsWhileTheTimeScaleIsZero) {
    Rig rig;
    rig.add({.name = "Frog", .body = "dynamic", .bodySettings = {{"mass", 2}}, .colliders = {box(0.5f, 0.5f)}});
    rig.add({.name = "Water", .colliders = {box(2, 2, true)}});
    rig.world->setTimeScale(0);
    rig.body("Frog").addForce({120, 0});
    rig.frames(10);
    EXPECT_THAT(rig.heard(), IsEmpty());
    EXPECT_EQ(rig.body("Frog").velocity().x, 0);
    EXPECT_EQ(rig.find("Frog").position().x, 0);

    rig.world->setTimeScale(1);
    rig.frames(2);
    EXPECT_THAT(rig.heardWithFrames(), ElementsAre("11 Frog~Water", "11 Water~Frog"));
    EXPECT_NEAR(rig.body("Frog").velocity().x, 1, 1e-5f);  // the force kept for the first step, once
}

// ----- Determinism -----

std::vector<std::string> rainyNight(bool scatterMemory) {
    Rig rig({0, -9.81f});
    std::mt19937 random(42);
    std::uniform_real_distribution<float> across(-5, 5), up(0, 10);
    std::vector<std::unique_ptr<char[]>> clutter;
    rig.add({.name = "Ground", .at = {0, -1, 0}, .colliders = {box(12, 0.5f)}});
    for (int i = 0; i < 6; ++i)
        rig.add({.name = "Lamp" + std::to_string(i), .at = {-5.0f + 2.0f * static_cast<float>(i), 2, 0},
                 .colliders = {box(0.6f, 0.6f, true)}});
    rig.add({.name = "Bus", .at = {-6, 0, 0}, .body = "kinematic", .colliders = {box(1.5f, 0.8f)}});
    rig.body("Bus").setVelocity({2, 0});
    for (int i = 0; i < 40; ++i) {
        // Different heap layouts must not change what happens.
        if (scatterMemory) clutter.emplace_back(new char[static_cast<size_t>(1 + (i * 37) % 500)]);
        const float x = across(random), y = up(random);
        rig.add({.name = "Drop" + std::to_string(i), .at = {x, y, 0}, .body = "dynamic",
                 .colliders = {circle(0.15f, i % 3 == 0)}});
    }
    rig.frames(150);
    return rig.heardWithFrames();
}

TEST(PhysicsTest, TheSameScenePlaysTheSameContactsInTheSameOrder) {
    const std::vector<std::string> first = rainyNight(false);
    EXPECT_GT(first.size(), 40u);
    EXPECT_EQ(rainyNight(true), first);
}

}  // namespace
}  // namespace hop
