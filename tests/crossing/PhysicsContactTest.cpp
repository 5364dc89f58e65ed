// The crossing rules through real colliders: the physics system steps Box2D, so contacts begin
// where the shapes meet, as in play.

#include "tests/crossing/CrossingFixtures.h"

#include "crossing/AppManager.h"
#include "crossing/FroggyControl.h"

namespace hop::test {
namespace {

// Plays small crossing scenes at 1/60 s frames and judges the rules by what colliding boxes cause:
// object positions and velocities, AppManager's static flags, and the contact lines in the game's
// trace. A test first registers its templates and scene with PhysicsStage's game, then calls
// start, which sets the world that hop and the lookups use. Time passes only through runFrames, so
// every wait is a count of frames, 60 to a second. Scenes without an AppManager object make no
// frog of their own; they place one directly, and some tests set isPlaying by hand.
constexpr float kStep = 1.0f / 60.0f;

/// The test game at 1/60 s frames, with a frog whose trigger box is a little under a row.
class PhysicsStage {
public:
    // Registers Crash and Splat, which the Frog template names, so any scene started later can use
    // them. Zero gravity scale keeps the frog on its row instead of falling. A test that needs
    // other settings registers Frog again before start.
    PhysicsStage() {
        game.templ("Crash", R"({"name": "Crash"})");
        game.templ("Splat", R"({"name": "Splat"})");
        game.templ("Frog", R"({"name": "Frog", "tag": "Player", "components": [
            {"type": "Body", "gravityScale": 0}, {"type": "Collider", "shape": "box", "size": [0.8, 0.8], "trigger": true},
            {"type": "FroggyControl", "jmpTme": 0.2, "SFX_Crash": "Crash", "DeathAnim_Road": "Splat"}]})");
    }
    // Must run before hop or any use of world, which stays null until then.
    void start(const std::string& scene) { world = &game.start(scene); }
    void runFrames(int count) { game.runFrames(count, kStep); }
    SceneObject& find(const std::string& name) { return game.find(name); }
    /// Runs until the frog may hop, then hops with the key.
    void hop(const char* key) {
        // Waits at most 120 frames, two seconds, so a frog that never becomes ready ends in a
        // failed check and not in an endless loop.
        for (int i = 0; i < 120 && !FroggyControl::allowedToJump; ++i) runFrames(1);
        // ASSERT_TRUE returns from hop alone: on failure no key is tapped, but the calling test
        // still carries on with its next line.
        ASSERT_TRUE(FroggyControl::allowedToJump);
        // The tap comes before the frame is run, so that this very frame sees the key.
        world->keys().tap(key);
        runFrames(1);
    }

    CrossingGame game;
    // Bound to a member of game, so game has to be declared, and thereby constructed, first.
    MemoryTrace& trace = game.trace;
    World* world = nullptr;
};

// The rows lie one unit apart, at y = -6, -5 and -4, so two forward hops take the frog from the
// start over the log to the bank. The log is 6 wide, which leaves room for a sideways hop of one
// unit, and the bank is 40 wide, so it lies under the frog wherever the drift has taken it.
TEST(CrossingPhysics, TheFrogRidesARiverObjectHopsAlongItAndStopsOnTheMiddleBank) {
    PhysicsStage s;
    // The log's one push of 2 x 30 gives its body of mass 2 a drift of 60 x (1/60) / 2 = 0.5.
    s.game.scene("River", R"([
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]},
        {"name": "L", "tag": "L_HorizReset", "position": [-50, 0]},
        {"name": "R", "tag": "R_HorizReset", "position": [50, 0]},
        {"template": "Frog", "name": "Frog", "position": [0, -6]},
        {"name": "Log", "tag": "RiverObject", "position": [0, -5], "components": [
          {"type": "Body", "mass": 2, "gravityScale": 0}, {"type": "Collider", "size": [6, 0.8], "trigger": true},
          {"type": "RiverObjects", "speed": 30}]},
        {"name": "Bank", "tag": "MidDetect", "position": [0, -4], "components": [
          {"type": "Collider", "size": [40, 0.8], "trigger": true}]}
    ])");
    s.start("River");
    // No AppManager object exists in this scene, so the test switches play on itself.
    AppManager::isPlaying = true;
    SceneObject& frog = s.find("Frog");
    SceneObject& log = s.find("Log");
    s.runFrames(2);
    EXPECT_NEAR(log.get<Body>()->velocity().x, 0.5f, 1e-5);

    s.hop("space");
    s.runFrames(30);
    EXPECT_NEAR(frog.get<Body>()->velocity().x, 0.5f, 1e-5) << "took the log's velocity on landing";
    // Measured after landing, not assumed to be zero, because the log has been drifting since the
    // scene began while the frog waited at x = 0.
    const float gap = frog.position().x - log.position().x;
    // In these 60 frames the log moves 0.5 units, so an unchanged gap can only mean that the frog
    // moved with it.
    s.runFrames(60);
    EXPECT_NEAR(frog.position().x - log.position().x, gap, 1e-3) << "carried along";
    EXPECT_NEAR(frog.position().y, -5, 1e-3);

    s.hop("d");  // along the same log: no new contact, the ride goes on
    s.runFrames(30);
    EXPECT_NEAR(frog.get<Body>()->velocity().x, 0.5f, 1e-5);
    EXPECT_NEAR(frog.position().x - log.position().x, gap + 1, 1e-3);

    s.hop("space");  // onto the bank
    s.runFrames(30);
    EXPECT_EQ(frog.get<Body>()->velocity().x, 0.0f);
    const float stopped = frog.position().x;
    // A frog still drifting at 0.5 would be half a unit off after this second, far outside the
    // tolerance.
    s.runFrames(60);
    EXPECT_NEAR(frog.position().x, stopped, 1e-4);
    EXPECT_NEAR(frog.position().y, -4, 1e-3);
}

// The manager makes the frog here. Spawn gives it x = 2, in line with the parked car, while its
// row is the bottom one despite Spawn's y of 3.
TEST(CrossingPhysics, AFrogThatHopsIntoTrafficDiesAndTheNextOneComesTwoSecondsLater) {
    PhysicsStage s;
    s.game.scene("Road", R"([
        {"name": "Manager", "components": [{"type": "AppManager", "tmpl_Froggy": "Frog", "FroggySpnPos": "Spawn",
          "firstStge": true}]},
        {"name": "Spawn", "position": [2, 3]},
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]},
        {"name": "Car", "tag": "RoadKill", "position": [2, -5], "components": [
          {"type": "Collider", "size": [1.5, 0.8], "trigger": true}]}
    ])");
    s.start("Road");
    // Stops at the first frame with a frog, or after 200 frames, about 3.3 s, when the assertion
    // below reports that none came.
    for (int i = 0; i < 200 && !s.world->findFirstByTag("Player"); ++i) s.runFrames(1);
    ASSERT_NE(s.world->findFirstByTag("Player"), nullptr);
    s.hop("space");
    // A third of a second is enough for the hop to meet the car but well short of two seconds, so
    // no new frog can hide the death.
    s.runFrames(20);
    EXPECT_EQ(s.world->findFirstByTag("Player"), nullptr);
    EXPECT_EQ(AppManager::lfeCount, 3);
    const SceneObject* splat = s.world->findByName("Splat");
    ASSERT_NE(splat, nullptr);
    EXPECT_EQ(splat->position().x, 2.0f);
    EXPECT_EQ(splat->position().z, 0.0f);
    // Both boxes are 0.8 high, so they first touch when the centres are 0.8 apart, with the frog
    // at about y = -5.8.
    EXPECT_GT(splat->position().y, -6.0f);
    EXPECT_LT(splat->position().y, -5.0f) << "where the frog met the car, mid-hop";
    // Together with the 20 frames above this makes 140, about 2.33 s, which leaves two full
    // seconds even though the frog died a few frames into its hop.
    s.runFrames(120);
    EXPECT_NE(s.world->findFirstByTag("Player"), nullptr);
}

// Two cars drive overlapping, as cars in a busy lane do, into a waiting frog: only the pair the
// frog's rules react to is a contact; the cars' own overlap makes none, in the trace or in Box2D.
TEST(CrossingPhysics, OnlyPairsTheFrogReactsToAreContacts) {
    PhysicsStage s;
    // The cars are 1.5 wide with centres 0.5 apart, so they overlap by one unit from the first
    // frame and keep doing so at equal speed.
    s.game.scene("Road", R"([
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]},
        {"template": "Frog", "name": "Frog", "position": [0, -6]},
        {"name": "Car1", "tag": "RoadKill", "position": [3, -6], "components": [
          {"type": "Body", "gravityScale": 0}, {"type": "Collider", "size": [1.5, 0.8], "trigger": true},
          {"type": "RiverObjects", "speed": 30, "left": true}]},
        {"name": "Car2", "tag": "RoadKill", "position": [3.5, -6], "components": [
          {"type": "Body", "gravityScale": 0}, {"type": "Collider", "size": [1.5, 0.8], "trigger": true},
          {"type": "RiverObjects", "speed": 30, "left": true}]}
    ])");
    s.start("Road");
    s.runFrames(30);
    // After half a second the leading car is still over a unit from the frog, so any contact
    // counted here would be the cars' own.
    EXPECT_EQ(s.game.session().physics->box2dContacts(), 0);
    // The second car follows half a second behind and also crosses the frog's place within this
    // run, so a single entry below shows that the dead frog is not hit again.
    s.runFrames(150);  // at one unit a second the first car reaches the frog after about 1.8 s
    EXPECT_EQ(s.world->findByName("Frog"), nullptr);
    std::vector<std::string> contacts;
    for (const Json& line : s.game.events("contact"))
        contacts.push_back(line["a"]["tag"].get<std::string>() + "/" + line["b"]["tag"].get<std::string>());
    EXPECT_THAT(contacts, ::testing::ElementsAre("Player/RoadKill"));
}

TEST(CrossingPhysics, AFrogHopsHomeAndItsTriggerAreaMakesNoFurtherContacts) {
    PhysicsStage s;
    s.game.templ("HomeFrog", R"({"name": "HomeFrog"})");
    s.game.templ("Text25", R"({"name": "Text25"})");
    // Replaces the stage's Frog under the same name, adding the templates for the frog shown at
    // home and the points text.
    s.game.templ("Frog", R"({"name": "Frog", "tag": "Player", "components": [
        {"type": "Body", "gravityScale": 0}, {"type": "Collider", "shape": "box", "size": [0.8, 0.8], "trigger": true},
        {"type": "FroggyControl", "jmpTme": 0.2, "Tmpl_SuccessFrog": "HomeFrog", "TEXT_25": "Text25"}]})");
    // The target lies at depth 6 and the frog does not; contacts ignore depth, while the home frog
    // is expected to take the target's full position.
    s.game.scene("Home", R"([
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]},
        {"template": "Frog", "name": "Frog", "position": [-1, -6]},
        {"name": "Home1", "tag": "Target1", "position": [-1, -5, 6], "components": [
          {"type": "Collider", "size": [0.9, 0.9], "trigger": true}]}
    ])");
    s.start("Home");
    AppManager::isPlaying = true;
    s.hop("space");
    s.runFrames(20);
    EXPECT_TRUE(AppManager::target1Done);
    EXPECT_TRUE(AppManager::gotToTarget);
    EXPECT_EQ(s.world->findFirstByTag("Player"), nullptr);
    // Asserted, since the next line reads the first element and there must be one.
    ASSERT_EQ(s.game.count("HomeFrog"), 1);
    EXPECT_EQ(s.game.made("HomeFrog")[0]->position(), (Vec3{-1, -5, 6}));
    EXPECT_EQ(s.game.count("Text25"), 1);
    int contacts = 0;
    for (const Json& line : s.trace.lines) contacts += line["ev"] == "contact";
    EXPECT_EQ(contacts, 1);
}

TEST(CrossingPhysics, ADriftingObjectWrapsAndDriftsOnAndASnakeGoesAtTheFarMarker) {
    PhysicsStage s;
    s.game.templ("Snake", R"({"name": "Snake", "components": [{"type": "Body", "gravityScale": 0},
        {"type": "Collider", "size": [1, 0.5], "trigger": true}, {"type": "SnakeControl", "speed": 60, "left": true}]})");
    s.game.scene("Lane", R"([
        {"name": "L", "tag": "L_HorizReset", "position": [-5, 0], "components": [
          {"type": "Collider", "size": [0.5, 20], "trigger": true}]},
        {"name": "R", "tag": "R_HorizReset", "position": [5, 0], "components": [
          {"type": "Collider", "size": [0.5, 20], "trigger": true}]},
        {"name": "Car", "position": [4.5, 2], "components": [{"type": "Body", "mass": 2, "gravityScale": 0},
          {"type": "RiverObjects", "speed": 30}]},
        {"name": "Snake", "template": "Snake", "position": [6, -2]}
    ])");
    s.start("Lane");
    // A reference that can be tested for emptiness is needed, because the snake is destroyed
    // during the test.
    const ObjectRef snake = s.find("Snake").ref();
    SceneObject& car = s.find("Car");
    int frames = 0;
    while (car.position().x > 0 && frames < 180) s.runFrames(1), ++frames;
    EXPECT_NEAR(frames, 61, 1) << "the car passes x = 5 after a second at 0.5 units a second";
    // One frame of drift is 0.5 / 60, about 0.008 units, so the tolerance leaves room for roughly
    // one frame of movement after the jump.
    EXPECT_NEAR(car.position().x, -5, 0.01f);
    EXPECT_EQ(car.position().y, 2.0f);
    s.runFrames(60);
    EXPECT_NEAR(car.position().x, -4.5f, 0.02f) << "the jump keeps the drift";
    EXPECT_NEAR(car.get<Body>()->velocity().x, 0.5f, 1e-5);

    // The snake drifts at 120 x (1/60) / 1 = 2 units a second, past the right marker it came
    // in by, and meets the left one.
    double contactAt = -1, goneAt = -1;
    // The snake touches the left marker at about x = -4.25, some 5.1 s after setting off from 6,
    // so ten more seconds are ample.
    for (int i = 0; i < 600 && goneAt < 0; ++i) {
        s.runFrames(1);
        for (const Json& line : s.trace.lines) {
            // The marker may be either side of the pair, so both are checked. The whole trace is
            // read again each frame, and the test for a negative contactAt keeps the first match.
            if (contactAt < 0 && line["ev"] == "contact" && line["a"]["tag"] == "L_HorizReset") contactAt = line["t"];
            if (contactAt < 0 && line["ev"] == "contact" && line["b"]["tag"] == "L_HorizReset") contactAt = line["t"];
        }
        if (!snake) goneAt = s.world->time().now;
    }
    // Both times start at -1 for "not seen"; without these checks two missing events would give a
    // plausible difference.
    ASSERT_GT(contactAt, 0);
    ASSERT_GT(goneAt, 0);
    // The disappearance is noticed only at the end of a frame, hence one frame of tolerance plus a
    // little for rounding.
    EXPECT_NEAR(goneAt - contactAt, 0.5, kStep + 1e-6);
}

}  // namespace
}  // namespace hop::test
