// The dino hopper through the real frame loop: one hop a frame, the animation that times its
// lock, riding and dying.

#include "tests/crossing/CrossingFixtures.h"

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// A 64th of a second adds up without rounding in binary. It also keeps the waits of the hop
// animation, 0.1 s and up, several frames long, where the fixture's quarter-second default would
// pass over them in one.
constexpr float kStep = 1.0f / 64.0f;

/// A dino on a small stage with a river object and the three deadly tags.
class DinoStage {
public:
    DinoStage() {
        g.sprites({"Stand", "Mid", "High"});
        // A hop makes one Step object, so the tests count hops by counting these.
        g.templ("Step", R"({"name": "Step"})");
        g.templ("Skull", R"({"name": "Skull"})");
        // The reference 7 units above the dino's start: hops of half a unit.
        g.scene("S", R"([
            {"name": "Dino", "position": [1, -2, 3], "scale": [1.5, 1.5], "components": [{"type": "Sprite", "sprite": "Stand"},
              {"type": "SpriteAnimation", "frames": ["Stand"]}, {"type": "Body", "gravityScale": 0},
              {"type": "Collider", "shape": "box", "trigger": true},
              {"type": "Dino_Controller", "jmpTme": 0.2, "spri0": "Stand", "spri1": "Mid", "spri2": "High",
               "SFX_DinoJump": "Step", "jumpAmtReference": "Mark", "Tmpl_Skull": "Skull"}]},
            {"name": "Mark", "position": [0, 5]},
            {"name": "Log", "tag": "RiverObject", "components": [{"type": "Body", "gravityScale": 0}]},
            {"name": "Car", "tag": "Kill", "position": [9, 9]},
            {"name": "Truck", "tag": "RoadKill"}, {"name": "Water", "tag": "RiverKill"}])");
        g.start("S");
        g.runFrames(1, kStep);
    }
    SceneObject& dino() { return g.find("Dino"); }
    void step(int count = 1) { g.runFrames(count, kStep); }

    CrossingGame g;
};

// The stage is a class of its own so that a test can use the one it inherits or build a fresh one
// for every case, as the key test does.
class Dino : public ::testing::Test, public DinoStage {};

TEST_F(Dino, EachKeyHopsHalfAUnitWithItsTurnAndTheFirstHopComesAtOnce) {
    struct Case {
        const char* key;
        Vec3 offset;
        float facing;
    };
    // Offsets are a fourteenth of the 7 units up to Mark, sideways hops included. Facing is the
    // turn about z in degrees, left being 90; a hop down keeps 0 and does not turn the dino round.
    const Case cases[] = {{"space", {0, 0.5f, 0}, 0}, {"a", {-0.5f, 0, 0}, 90}, {"d", {0.5f, 0, 0}, -90},
                          {"x", {0, -0.5f, 0}, 0}};
    for (const Case& c : cases) {
        DinoStage run;
        SceneObject& d = run.dino();
        const Vec3 from = d.position();
        run.g.world().keys().tap(c.key);
        run.step();
        EXPECT_FALSE(d.get<SpriteAnimation>()->playing) << c.key;
        EXPECT_EQ(run.g.count("Step"), 1) << c.key;
        // 40 frames are 0.625 s, past both the move and the 0.525 s lock, so the dino has landed
        // and its resting animation plays again.
        run.step(40);
        EXPECT_NEAR(d.position().x - from.x, c.offset.x, 1e-4) << c.key;
        EXPECT_NEAR(d.position().y - from.y, c.offset.y, 1e-4) << c.key;
        EXPECT_NEAR(d.rotation().z, c.facing, 1e-4) << c.key;
        EXPECT_NEAR(d.localScale().x, 1.5f, 1e-5) << c.key;
        EXPECT_TRUE(d.get<SpriteAnimation>()->playing) << c.key;
    }
}

TEST_F(Dino, OnlyTheFirstKeyOfAFrameHopsAndKeysDuringTheLockAreLost) {
    g.world().keys().tap("space");
    g.world().keys().tap("a");
    step();
    EXPECT_EQ(g.count("Step"), 1);
    step(10);
    // 11 frames after the tap, about 0.17 s, the lock still holds.
    g.world().keys().tap("d");  // lost
    // Nearly a second more outlasts the lock, so a key that had been kept for later would have
    // hopped by now. An x still at 1 rules out both the "a" and the "d" hop.
    step(60);
    EXPECT_EQ(g.count("Step"), 1);
    EXPECT_NEAR(dino().rotation().z, 0, 1e-4);
    EXPECT_NEAR(dino().position().x, 1, 1e-4);
}

TEST_F(Dino, TheHopFramesTimeTheLockWhateverTheMoveTakes) {
    g.world().keys().tap("space");
    step();
    const double hopAt = g.now();
    std::vector<std::string> seen;
    bool allowedAgain = false;
    // Each sprite is noted once per change, and the resting animation playing again marks the end
    // of the lock. The 40 frame limit leaves room for about 35.
    for (int i = 0; i < 40 && !allowedAgain; ++i) {
        step();
        const std::string s = dino().get<Sprite>()->sprite.name;
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        allowedAgain = dino().get<SpriteAnimation>()->playing;
    }
    EXPECT_THAT(seen, ElementsAre("Stand", "Mid", "High", "Stand"));
    // 0.1 + 0.15 + 0.15 + 0.125 s, each step starting in the frame the last one ran.
    const auto restart = g.callTimes("RestartRestingAnim");
    ASSERT_EQ(restart.size(), 1u);
    // The tolerance gives each of the four waits one frame of rounding up. Waits ending on whole
    // frames take 7 + 10 + 10 + 8 = 35 frames, or 0.547 s, which is 0.022 s over the nominal sum.
    EXPECT_NEAR(restart[0] - hopAt, 0.525, 4 * kStep);
    g.world().keys().tap("x");
    step();
    EXPECT_EQ(g.count("Step"), 2);
}

TEST_F(Dino, ItRidesRiverObjectsUntilItsNextHop) {
    g.find("Log").get<Body>()->setVelocity({-1.25f, 0});
    g.world().reportContact(dino(), g.find("Log"), ContactKind::Trigger);
    // The velocity is taken over within the contact call, before any frame runs.
    EXPECT_EQ(dino().get<Body>()->velocity(), (Vec2{-1.25f, 0}));
    g.world().keys().tap("space");
    step();
    EXPECT_EQ(dino().get<Body>()->velocity(), (Vec2{0, 0}));
}

TEST_F(Dino, KillLeavesASkullWhereItStoodButRoadAndRiverDeathsDoNothing) {
    g.world().reportContact(dino(), g.find("Truck"), ContactKind::Trigger);
    g.world().reportContact(dino(), g.find("Water"), ContactKind::Trigger);
    step();
    ASSERT_TRUE(g.exists("Dino"));
    EXPECT_EQ(g.count("Skull"), 0);
    g.world().reportContact(dino(), g.find("Car"), ContactKind::Trigger);
    // The dino leaves the scene when the frame runs, not inside the contact call.
    step();
    EXPECT_FALSE(g.exists("Dino"));
    ASSERT_EQ(g.count("Skull"), 1);
    // The car stands at (9, 9), so this place, depth 3 included, can come from the dino alone.
    EXPECT_EQ(g.made("Skull")[0]->position(), (Vec3{1, -2, 3}));
}

}  // namespace
}  // namespace hop::test
