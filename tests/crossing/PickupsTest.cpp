// Flies on the home targets, launched bonus objects and the death animation, through the real
// frame loop at quarter-second frames.

#include "tests/crossing/CrossingFixtures.h"

#include "crossing/AppManager.h"

#include <cmath>
#include <set>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// Gives each test a spawner and four targets that share a height but differ in x and depth, so a
// fly's position tells which target it was put on.
class Flies : public CrossingTest {
protected:
    // Only writes the content; each test starts the scene itself and then sets the play and target
    // flags it needs.
    void SetUp() override { writeFlyStage(g); }
    // Static and given its game, so that a test can prepare further games with their own seeds
    // besides the fixture's.
    static void writeFlyStage(const CrossingGame& cg) {
        cg.templ("Fly", R"({"name": "Fly", "tag": "Fly"})");
        cg.templ("Puff", R"({"name": "Puff"})");
        cg.scene("S", R"([
            {"name": "Spawner", "components": [{"type": "InsManager", "tmpl_Fly": "Fly", "target0": "T0",
              "target1": "T1", "target2": "T2", "target3": "T3", "Expl_FlyAppear": "Puff"}]},
            {"name": "T0", "tag": "Target0", "position": [-3, 6, 5]},
            {"name": "T1", "tag": "Target1", "position": [-1, 6, 6]},
            {"name": "T2", "tag": "Target2", "position": [1, 6, 7]},
            {"name": "T3", "tag": "Target3", "position": [3, 6, 8]}
        ])");
    }
};

// With quarter-second frames, 60 frames make the 15 seconds, and the checks one frame before and
// on the mark pin the interval exactly.
TEST_F(Flies, AFlyEveryFifteenSecondsOfPlayWithTheTimeCountingWhilePlayStops) {
    g.start("S");
    AppManager::isPlaying = true;
    g.runFrames(59);  // 14.75 s
    EXPECT_EQ(g.count("Fly"), 0);
    g.runFrames(1);  // 15 s exactly
    ASSERT_EQ(g.count("Fly"), 1);
    EXPECT_EQ(g.count("Puff"), 1);
    EXPECT_EQ(g.made("Puff")[0]->position(), g.made("Fly")[0]->position());

    AppManager::isPlaying = false;
    g.runFrames(100);  // 25 s of no play: no fly, but the time adds up
    EXPECT_EQ(g.count("Fly"), 1);
    AppManager::isPlaying = true;
    g.runFrames(1);
    EXPECT_EQ(g.count("Fly"), 2) << "the first frame of play brings the overdue fly";
    // The wait starts afresh with the overdue fly. If the ten surplus seconds were carried over,
    // the next one would come within about 20 frames and not after 60.
    g.runFrames(59);
    EXPECT_EQ(g.count("Fly"), 2);
    g.runFrames(1);
    EXPECT_EQ(g.count("Fly"), 3) << "placed flies stay";
}

TEST_F(Flies, FliesLandOnlyOnFreeTargetsAtTheirDepthAndNoneWhenAllAreFilled) {
    // The target is chosen at random, so several seeds are tried; with one target free, each must
    // give the same place.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        CrossingGame cg(seed);
        writeFlyStage(cg);
        cg.start("S");
        AppManager::isPlaying = true;
        // The flags are static, shared by all games in the process, so they are set anew after
        // each start.
        AppManager::target0Done = true;
        AppManager::target2Done = true;
        AppManager::target3Done = true;
        // One minute of play, four intervals: a draw that hit a filled target and was simply
        // skipped would show as a missing fly.
        cg.runFrames(60 * 4);
        const auto flies = cg.made("Fly");
        ASSERT_EQ(flies.size(), 4u) << "seed " << seed;
        for (SceneObject* fly : flies) EXPECT_EQ(fly->position(), (Vec3{-1, 6, 6})) << "seed " << seed;
    }
    g.start("S");
    AppManager::isPlaying = true;
    AppManager::target0Done = AppManager::target1Done = AppManager::target2Done = AppManager::target3Done = true;
    // Time enough for three flies, so the zero counts show that neither a fly nor its puff appears
    // without a free target.
    g.runFrames(60 * 3);
    EXPECT_EQ(g.count("Fly"), 0);
    EXPECT_EQ(g.count("Puff"), 0);
}

TEST_F(Flies, AllFreeTargetsGetFlies) {
    g.start("S");
    AppManager::isPlaying = true;
    // Ten minutes bring 40 flies. If the choice is even, the chance of a given target being left
    // out is (3/4)^40, about one in 100,000.
    g.runFrames(60 * 40);
    std::set<float> xs;
    for (SceneObject* fly : g.made("Fly")) xs.insert(fly->position().x);
    EXPECT_EQ(g.count("Fly"), 40);
    EXPECT_EQ(xs, (std::set<float>{-3, -1, 1, 3}));
}

// Provides five bonus templates and a launcher that names them all, with the launch place given by
// a separate object.
class BonusObjects : public CrossingTest {
protected:
    static void writeBonusStage(const CrossingGame& cg) {
        for (int points : {10, 20, 30, 40, 50}) {
            const std::string n = std::to_string(points);
            // Splices the number into the raw string twice, so 10 gives the name and the tag
            // Bonus10. Zero gravity leaves the launch push as the only thing that moves the body.
            cg.templ("Bonus" + n, R"({"name": "Bonus)" + n + R"(", "tag": "Bonus)" + n +
                                      R"(", "components": [{"type": "Body", "gravityScale": 0}]})");
        }
        cg.scene("S", R"([{"name": "Launcher", "position": [0, 0, 3], "components": [{"type": "ExtraPointsManager",
            "spnPosition": "Pad", "launchSpeed": 0.5, "Tmpl_ExtraPoints10": "Bonus10", "Tmpl_ExtraPoints20": "Bonus20",
            "Tmpl_ExtraPoints30": "Bonus30", "Tmpl_ExtraPoints40": "Bonus40", "Tmpl_ExtraPoints50": "Bonus50"}]},
            {"name": "Pad", "position": [2, -1, 9]}])");
    }
};

TEST_F(BonusObjects, LaunchesAfterSixteenOrSeventeenSecondsThenEveryTwentyTwoToTwentyFourPlayingOrNot) {
    // Gathered over all seeds and compared as whole sets, so the test fails both on a value
    // outside the expected ones and on an expected one that never turns up.
    std::set<double> firsts, gaps;
    std::set<std::string> kinds;
    std::set<std::pair<float, float>> forces;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        CrossingGame cg(seed);
        writeBonusStage(cg);
        cg.start("S");
        std::vector<double> launches;
        std::vector<uint64_t> justLaunched;
        // Index of the first trace line not yet read, so each creation is counted once.
        size_t seen = 0;
        // 130 seconds a seed. Even the slowest draws, 17.25 s and then four gaps of 24.25 s, put
        // the fifth launch at 114.25 s, which the count of at least five relies on.
        for (int i = 0; i < 4 * 130; ++i) {
            cg.runFrames(1);
            // The push reaches the body at the physics step after the launch: force x (1/60) / mass 1.
            for (uint64_t id : justLaunched) {
                // Read before this frame's creations are collected, so the ids here are those
                // launched one frame earlier, whose push has just taken effect.
                const Vec2 v = cg.byId(id)->get<Body>()->velocity();
                // Multiplying by 60 turns the velocity back into the force, and rounding to three
                // decimals removes float error so that equal forces fall together in the set.
                forces.insert({std::round(v.x * 60 * 1000) / 1000, std::round(v.y * 60 * 1000) / 1000});
            }
            justLaunched.clear();
            for (; seen < cg.trace.lines.size(); ++seen)
                if (const Json& line = cg.trace.lines[seen]; line["ev"] == "create") {
                    launches.push_back(line["t"].get<double>());
                    kinds.insert(line["template"].get<std::string>());
                    EXPECT_EQ(line["x"], 2.0);
                    EXPECT_EQ(line["y"], -1.0);
                    // Neither the launcher's depth of 3 nor the pad's 9: only x and y come from
                    // the pad.
                    EXPECT_EQ(line["z"], 88.0);
                    justLaunched.push_back(line["id"].get<uint64_t>());
                }
        }
        ASSERT_GE(launches.size(), 5u);
        firsts.insert(launches[0]);
        for (size_t i = 1; i < launches.size(); ++i) gaps.insert(launches[i] - launches[i - 1]);
    }
    // The timer must pass the whole number of seconds drawn, so each launch comes one frame after it.
    EXPECT_EQ(firsts, (std::set<double>{16.25, 17.25}));
    // Quarter seconds are exact in binary, so these times can be compared without a tolerance.
    EXPECT_EQ(gaps, (std::set<double>{22.25, 23.25, 24.25}));
    EXPECT_EQ(kinds.size(), 5u);
    // Twice the launch speed of 0.5 on each axis, in the four diagonal directions.
    EXPECT_EQ(forces, (std::set<std::pair<float, float>>{{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}));
    // Play was never switched on, so all the launches above happened without it.
    EXPECT_FALSE(AppManager::isPlaying);
}

TEST_F(BonusObjects, ABonusObjectSpinsItsRingIsPushedAgainAtTwoFadesAtTenAndIsGoneAtEleven) {
    for (bool power : {false, true}) {
        CrossingGame cg;
        cg.templ("Bonus", std::string(R"({"name": "Bonus", "tag": "Bonus30", "components": [
            {"type": "Sprite"}, {"type": "Body", "gravityScale": 0},
            {"type": "PointsBonusObjectController", "ring": "Ring", "ringEffect": "Glow", "isPower": )") +
                               (power ? "true" : "false") + R"(}],
            "children": [{"name": "Ring", "components": [{"type": "Sprite"}]},
                         {"name": "Glow", "components": [{"type": "Sprite"}]}]})");
        cg.scene("S", R"([{"name": "Anchor"}])");
        cg.start("S");
        SceneObject* bonus = cg.world().create(TemplateRef{"Bonus", cg.world().content().findTemplate("Bonus")}, {0, 0, 88});
        // The object is destroyed before the loop body ends, which leaves the pointer and the
        // references to its parts invalid; from then on only this may be asked.
        const ObjectRef ref = bonus;
        Body& body = *bonus->get<Body>();
        SceneObject& ring = *bonus->findChild("Ring");
        SceneObject& glow = *bonus->findChild("Glow");
        cg.runFrames(1);  // started
        cg.runFrames(1);
        // The glow's full size in a pulse. Halfway through, the scale is 1 + (2 - 1) x 0.5 = 1.5
        // with power and 1 + (4 - 1) x 0.5 = 2.5 without.
        const float grown = power ? 2 : 4;
        EXPECT_NEAR(glow.localScale().x, 1 + (grown - 1) * 0.5f, 1e-4) << "halfway through a half-second pulse";
        EXPECT_NEAR(glow.get<Sprite>()->color.a, 0.5f, 1e-4);
        // The frame that starts the object does not count: nine frames run so far, less one, make
        // 8 x 0.25 = 2 s.
        cg.runFrames(7);  // 2 s after the start step: LaunchObject
        EXPECT_EQ(body.velocity(), (Vec2{})) << "the first push is the launcher's";
        cg.runFrames(1);  // the push reaches the body: force x (1/60) / mass 1
        const Vec2 push{body.velocity().x * 60, body.velocity().y * 60};
        EXPECT_NEAR(push.y, 0.00875f, 1e-7);
        // Sideways the push may go either way and have one of two strengths, whereas the upward
        // part checked above is fixed.
        const bool side = std::abs(std::abs(push.x) - 0.00875f) < 1e-7 || std::abs(std::abs(push.x) - 0.00375f) < 1e-7;
        EXPECT_TRUE(side) << push.x;
        cg.runFrames(23);  // 8 s: twenty turns about the vertical axis
        // The angle is added up without wrapping at 360, so twenty turns read as 7200 degrees.
        EXPECT_NEAR(ring.rotation().y, 20 * 360.0f, 1e-2);
        EXPECT_EQ(bonus->get<Sprite>()->color.a, 1.0f);
        cg.runFrames(10);  // 10.5 s
        // The fade runs from 10 s to 11 s, so half the alpha is left at 10.5 s.
        EXPECT_NEAR(bonus->get<Sprite>()->color.a, 0.5f, 1e-4);
        EXPECT_TRUE(ref);
        cg.runFrames(2);  // 11 s
        EXPECT_FALSE(ref);
    }
}

TEST_F(BonusObjects, ACollectedBonusObjectTakesItsPendingCallsWithIt) {
    g.templ("Bonus", R"({"name": "Bonus", "components": [{"type": "Body"}, {"type": "PointsBonusObjectController"}]})");
    g.scene("S", R"([{"name": "Anchor"}])");
    g.start("S");
    SceneObject* bonus = g.world().create(TemplateRef{"Bonus", g.world().content().findTemplate("Bonus")}, {0, 0, 88});
    // Lets the object start, so that its delayed calls are already waiting when it is destroyed.
    g.runFrames(2);
    g.world().destroy(*bonus);
    // Fifteen seconds, past both the push at two seconds and the end at eleven, so a call that
    // outlived the object would be in the trace.
    g.runFrames(60);
    EXPECT_TRUE(g.callTimes("LaunchObject").empty());
    EXPECT_TRUE(g.callTimes("Disappear").empty());
}

TEST_F(CrossingTest, TheDeathAnimationShowsItsSevenPicturesInTurnAndGoes) {
    g.sprites({"P0", "P1", "P2", "P3", "P4", "P5", "P6"});
    g.templ("Splat", R"({"name": "Splat", "components": [{"type": "Sprite"}, {"type": "DeathAnimObj", "animTmr": 0.5,
        "Sprit0": "P0", "Sprit1": "P1", "Sprit2": "P2", "Sprit3": "P3", "Sprit4": "P4", "Sprit5": "P5", "Sprit6": "P6"}]})");
    g.scene("S", R"([{"name": "Anchor"}])");
    g.start("S");
    SceneObject* splat = g.world().create(TemplateRef{"Splat", g.world().content().findTemplate("Splat")}, {1, 2, 0});
    const ObjectRef ref = splat;
    std::vector<std::string> shown;
    // Seven pictures of two frames take 14 frames; the limit of 40 only ends the loop if the
    // object never goes.
    for (int frame = 0; frame < 40 && ref; ++frame) {
        g.runFrames(1);
        // Asked again after the frame, because the object may have been destroyed in it and splat
        // would then point at nothing.
        if (ref) shown.push_back(splat->get<Sprite>()->sprite.name);
    }
    // The first picture comes with the start step's frame; each lasts 0.5 s (two frames).
    EXPECT_THAT(shown, ElementsAre("P0", "P0", "P1", "P1", "P2", "P2", "P3", "P3", "P4", "P4", "P5", "P5", "P6", "P6"));
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace hop::test
