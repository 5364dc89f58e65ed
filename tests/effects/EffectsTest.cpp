// The effect behaviours, driven by the real frame loop: trails, bursts, colour swings,
// lifetimes and tween motions, and how each stands still while the game is paused.

#include "tests/support/SceneFixture.h"

#include "effects/ColorSwing.h"
#include "platform/Components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace hop::test {
namespace {

// Builds small JSON scenes around one or a few effect components, runs them for an exact number of
// frames, and reads positions, scales, colours and object counts back from the world. A test
// registers its templates and scene first, then calls start, then runFrames, because the frame
// count is its clock. At sixty frames a second a delay counts from the start step in frame 1, so
// half a second is over in frame 31. One test calls pingPongFactor directly with a table of
// values, and colour tests further down take that function as their expected result.
constexpr float kStep = 1.0f / 60.0f;

// GoogleTest builds a new fixture object for every test, so no world, clock or object count
// carries over from one to the next.
class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        game.templ("Piece", R"({"name": "Piece", "components": [{"type": "Sprite"}]})");
        game.templ("Dot", R"({"name": "Dot", "components": [{"type": "Sprite"}]})");
        // A sound is an object with an AudioSource here, so tests can check that one was made by
        // counting objects named Boom.
        game.templ("Boom", R"({"name": "Boom", "components": [{"type": "AudioSource"}]})");
    }
    SceneFixture game;
};

TEST_F(Effects, NewTraleDropsOnlyOnceTheTimeExceedsTheInterval) {
    struct Case {
        float interval, dt;
        int frames, expected;
    };
    // dt 0.25 is exact in binary, so the sums hit the interval exactly.
    const Case cases[] = {
        {0.5f, 0.25f, 2, 0},  // 0.25, 0.5: equal is not more
        {0.5f, 0.25f, 3, 1},  // 0.75: one piece, timer back to 0
        {0.5f, 0.25f, 6, 2},
        {0.0f, kStep, 5, 5},  // no interval: a piece every frame
    };
    // Each case gets its own SceneFixture rather than the shared one, so its timer and its count
    // of pieces start from zero.
    for (const Case& c : cases) {
        SceneFixture g;
        g.templ("Piece", R"({"name": "Piece"})");
        // The interval is spliced into the JSON with std::to_string, which writes six decimals:
        // 0.5 arrives as 0.500000, without loss.
        g.scene("S", R"([{"name": "Shot", "position": [1, 2], "components": [{"type": "NewTrale", "pref_Trale": "Piece",
                         "Inter": )" + std::to_string(c.interval) + "}]}]");
        g.start("S");
        g.runFrames(c.frames, c.dt);
        EXPECT_EQ(g.countNamed("Piece"), c.expected) << c.interval << " " << c.dt << " x" << c.frames;
    }
}

TEST_F(Effects, NewTraleDropsNothingWhilePaused) {
    // With interval 0 a running game drops a piece every frame, so ten frames without one show the
    // effect of the pause and not of a long wait.
    game.scene("S", R"([{"name": "Shot", "components": [{"type": "NewTrale", "pref_Trale": "Piece", "Inter": 0}]}])");
    World& world = game.start("S");
    world.setTimeScale(0);
    game.runFrames(10);
    EXPECT_EQ(game.countNamed("Piece"), 0);
}

TEST_F(Effects, TrailDotsOfAnUnmarkedShotVanishAtOnce) {
    // All three colours are the same red, so the checks below hold whichever one the dot takes.
    game.scene("S", R"([{"name": "Shot", "components": [{"type": "TrailEffect", "Tmpl_TrailObject": "Dot",
                         "color0": "#ff0000", "color1": "#ff0000", "color2": "#ff0000"}]}])");
    game.start("S");
    game.runFrames(1);
    ASSERT_EQ(game.countNamed("Dot"), 1);
    // A count of 1 after both frames needs both halves: had the first dot stayed there would be 2,
    // and had no new one been made there would be 0.
    game.runFrames(1);  // the first dot is gone 0.001 s after it was made; a new one stands
    EXPECT_EQ(game.countNamed("Dot"), 1);
    const SceneObject* dot = game.allNamed("Dot")[0];
    EXPECT_EQ(dot->get<Sprite>()->color.r, 1.0f);
    EXPECT_EQ(dot->get<Sprite>()->color.g, 0.0f);
    EXPECT_EQ(dot->get<Sprite>()->color.a, 0.0f);  // faded over no time
}

TEST_F(Effects, PlayerShotDotsTakeAColourOfTheThreeAndFadeWithinTheirRange) {
    game.scene("S", R"([{"name": "Shot", "components": [{"type": "TrailEffect", "Tmpl_TrailObject": "Dot",
                         "isPlayerFire": true, "color0": "#ff0000", "color1": "#00ff00", "color2": "#0000ff"}]}])");
    game.start("S");
    // Keyed on red, green and blue only. Alpha changes as a dot fades and would turn one colour
    // into many entries; a fade that touched the other channels would push the set past three.
    std::set<std::string> colours;
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        game.runFrames(1);
        for (SceneObject* dot : game.allNamed("Dot")) {
            const Color c = dot->get<Sprite>()->color;
            colours.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
        }
        // The peak is taken over all 120 frames, as a count at the end alone could miss a moment
        // with too many dots.
        most = std::max(most, game.countNamed("Dot"));
    }
    EXPECT_EQ(colours.size(), 3u);
    // Dots live at most 0.751 s: never more than 46 frames' worth at once.
    EXPECT_LE(most, 46);
    // Dots that vanished at once, like those of an unmarked shot, would never stand more than one
    // at a time; five together shows that they last.
    EXPECT_GE(most, 5);
}

TEST_F(Effects, BurstMakesItsPiecesWithinTheDrawRangesAndThenOnlyShrinks) {
    // The second template has its own key but makes objects of the same name, so allNamed("Piece")
    // gathers the pieces of both kinds and the total can be compared with particleCount.
    game.templ("Piece1", R"({"name": "Piece", "components": [{"type": "Sprite"}]})");
    game.scene("S", R"([{"name": "Burst", "position": [10, 20], "components": [{"type": "ExplosionObject",
        "tmpl_ExplosionParticle0": "Piece", "tmpl_ExplosionParticle1": "Piece1", "particleCount": 40,
        "minimumSize": 0.5, "maximumSize": 0.8, "minimumMovementSpeed": 2, "maximumMovementSpeed": 4,
        "SFX_Tmpl": "Boom"}]}])");
    game.start("S");
    game.runFrames(1);
    // These pointers are used again after two more seconds, which relies on the pieces staying in
    // the world once they have shrunk to nothing.
    const auto pieces = game.allNamed("Piece");
    ASSERT_EQ(pieces.size(), 40u);
    EXPECT_EQ(game.countNamed("Boom"), 1);
    for (SceneObject* p : pieces) {
        EXPECT_GE(p->localScale().x, 0.5f - 1e-4f);  // the instant resize has landed
        EXPECT_LE(p->localScale().x, 0.8f);
    }
    game.runFrames(120);  // two seconds: every move (at most about 4.3 units at 2 per second) is done
    // Offsets are measured from the burst's own position (10, 20) and must land on whole units, so
    // a piece at x 8 counts as -2. The small tolerance only absorbs float error before rounding.
    std::set<int> xs, ys;
    for (SceneObject* p : pieces) {
        const Vec3 at = p->position();
        const float dx = at.x - 10, dy = at.y - 20;
        EXPECT_NEAR(dx, std::round(dx), 1e-3);
        EXPECT_NEAR(dy, std::round(dy), 1e-3);
        xs.insert(static_cast<int>(std::round(dx)));
        ys.insert(static_cast<int>(std::round(dy)));
        EXPECT_EQ(p->localScale().x, 0.0f);  // shrunk away within 1.5 s
    }
    // The range is lopsided: -3 can be drawn but 3 cannot, which leaves six possible values on
    // each axis.
    for (int v : xs) EXPECT_TRUE(v >= -3 && v <= 2) << v;
    for (int v : ys) EXPECT_TRUE(v >= -3 && v <= 2) << v;
    // Guards against a burst whose pieces all go the same way, which would pass the range checks
    // above; four of the six columns must be hit.
    EXPECT_GE(xs.size(), 4u);
}

// A negative count behaves like zero: no pieces, no failure, and the sound is still made exactly
// once.
TEST_F(Effects, BurstWithNoPiecesIsASoundOnly) {
    game.scene("S", R"([{"name": "Burst", "components": [{"type": "ExplosionObject",
        "tmpl_ExplosionParticle0": "Piece", "tmpl_ExplosionParticle1": "Piece", "particleCount": -2, "SFX_Tmpl": "Boom"}]}])");
    game.start("S");
    game.runFrames(3);
    EXPECT_EQ(game.countNamed("Piece"), 0);
    EXPECT_EQ(game.countNamed("Boom"), 1);
}

// The factor climbs with time up to the length, falls back to 0 over the same span, and is capped
// at 1. At time 3.25 with length 1 the period is 2, the phase 1.25, and the result 2 - 1.25 =
// 0.75. At 2.5 with length 2 the fall gives 4 - 2.5 = 1.5, which is capped to 1.
TEST(ColorSwing, PingPongRisesFallsAndClamps) {
    struct Case {
        double time;
        float length, expected;
    };
    const Case cases[] = {
        {0.0, 1, 0.0f}, {0.25, 1, 0.25f}, {1.0, 1, 1.0f}, {1.5, 1, 0.5f}, {2.0, 1, 0.0f}, {3.25, 1, 0.75f},
        {0.25, 0.5f, 0.25f}, {0.5, 0.5f, 0.5f}, {0.75, 0.5f, 0.25f},  // peaks at half
        {1.5, 2, 1.0f}, {2.5, 2, 1.0f}, {3.5, 2, 0.5f},                // rests at 1 around the peak
    };
    for (const Case& c : cases) EXPECT_NEAR(pingPongFactor(c.time, c.length), c.expected, 1e-6) << c.time;
}

TEST_F(Effects, ColorLpShowsTransparentBlackFirstThenLagsOneFrame) {
    game.scene("S", R"([{"name": "Glow", "components": [{"type": "Sprite", "color": "#336699"},
        {"type": "ColorLp", "col0": [1, 0, 0, 1], "col1": [0, 0, 1, 1], "isNotUI": true, "dly": 0.5}]}])");
    World& world = game.start("S");
    Sprite& sprite = *world.findByName("Glow")->get<Sprite>();
    game.runFrames(31);  // Staart is due 0.5 s after the start step, and runs after this frame's steps
    // 0x99 is 153, and 153 / 255 = 0.6: the sprite still has the blue of its own #336699, so the
    // swing has not touched it yet.
    EXPECT_FLOAT_EQ(sprite.color.b, 0.6f);
    game.runFrames(1);
    EXPECT_EQ(sprite.color, (Color{0, 0, 0, 0}));
    // Read before the frame runs, because the colour shown in a frame belongs to the time of the
    // frame before; taking the time afterwards would be one step off.
    const double before = world.time().now;
    game.runFrames(1);
    const float f = pingPongFactor(before, 1.0f);
    // The swing goes from pure red to pure blue, so red is 1 - f and blue is f, and the two
    // channels check the blend from both ends.
    EXPECT_NEAR(sprite.color.r, 1 - f, 1e-5);
    EXPECT_NEAR(sprite.color.b, f, 1e-5);
}

// The swing follows the world's clock and not the age of the object. Counted from their own
// starts, the two would be 37 frames, about 0.6 s, apart and show different colours.
TEST_F(Effects, TwoColorLpStartedApartSwingInStep) {
    game.templ("Glow", R"({"name": "Glow", "components": [{"type": "Text", "text": "HI"},
        {"type": "ColorLp", "col0": [1, 1, 0, 1], "col1": [0, 1, 1, 0.5], "isTxt": true}]})");
    // The maker's interval of 100 s is far longer than the one second run here, so it adds no
    // third glow to the two compared below.
    game.scene("S", R"([{"name": "First", "template": "Glow"}, {"name": "Maker", "components": [{"type": "NewTrale",
                         "pref_Trale": "Glow", "Inter": 100}]}])");
    World& world = game.start("S");
    game.runFrames(37);
    world.create(TemplateRef{"Glow", world.content().findTemplate("Glow")}, {0, 0, 0});
    game.runFrames(23);
    // The two glows have different names, First and Glow, so they are collected by the default
    // tag; the Text check then leaves out the maker.
    const auto glows = world.findAllByTag("Untagged");
    std::vector<Color> colours;
    for (SceneObject* o : glows)
        if (auto* t = o->get<Text>()) colours.push_back(t->color);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], colours[1]);
}

// The value 0.5 acts as the length of the swing: it sets the peak of the blend as well as the time
// to reach it, so the lamp turns back at half white and never gets to ActiveColor.
TEST_F(Effects, ColorChangeWithHalfASecondBlendsHalfwayInAOneSecondPeriod) {
    game.scene("S", R"([{"name": "Lamp", "components": [{"type": "Sprite", "color": [0, 0, 0, 1]},
        {"type": "ColorChange", "ActiveColor": [1, 1, 1, 1], "lerpSpeed": 0.5}]}])");
    World& world = game.start("S");
    Sprite& sprite = *world.findByName("Lamp")->get<Sprite>();
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        // From black to white the red channel equals the blend factor itself. The time is read
        // after the frame, since this component, unlike ColorLp, shows the current frame's value.
        game.runFrames(1);
        highest = std::max(highest, sprite.color.r);
        EXPECT_NEAR(sprite.color.r, pingPongFactor(world.time().now, 0.5f), 1e-5);
    }
    // Frames need not fall exactly on the peak, and one step changes the factor by about 0.017,
    // hence the wider tolerance.
    EXPECT_NEAR(highest, 0.5f, 0.01f);
}

TEST_F(Effects, PingPongScaleStartsThroughItsDelayedCallEvenWithNoDelay) {
    game.scene("S", R"([{"name": "Ring", "components": [{"type": "PingPongScale", "xScale": 2, "yScale": 2,
                         "speed": 1, "delay": 0}]}])");
    World& world = game.start("S");
    game.runFrames(1);
    const auto calls = game.events("call");
    // Stops the test here if nothing was called, as the next lines index the first entry.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0]["op"], "scalePingPong");
    EXPECT_EQ(calls[0]["f"], 1);
    // One second takes the ring from scale 1 to 2 and the next one brings it back. The tolerance
    // allows for frames that end just beside the turning point.
    game.runFrames(60);
    EXPECT_NEAR(world.findByName("Ring")->localScale().x, 2.0f, 0.05f);
    game.runFrames(60);
    EXPECT_NEAR(world.findByName("Ring")->localScale().x, 1.0f, 0.05f);
}

TEST_F(Effects, MyGenRotDrawsItsFaintnessAndSpinWithinRange) {
    // Faintness and spin are drawn at random, so twelve seeds sample the ranges, and fixed seeds
    // make a failure repeatable.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SceneFixture g({.seed = seed});
        g.scene("S", R"([{"name": "Light", "components": [{"type": "Sprite"}, {"type": "My_GenRot"}]}])");
        World& world = g.start("S");
        g.runFrames(1);
        const SceneObject& light = *world.findByName("Light");
        const float alpha = light.get<Sprite>()->color.a;
        EXPECT_GE(alpha, 0.2f);
        EXPECT_LE(alpha, 0.6f);
        // Over 10 s the swing (at most a turn over at least 20 s) stays within half a turn.
        g.runFrames(600);
        EXPECT_LE(std::abs(light.rotation().z), 180.0f);
        EXPECT_NE(light.rotation().z, 0.0f);
    }
}

TEST_F(Effects, LifetimesEndTheirObjectsUnderBothNames) {
    game.scene("S", R"([{"name": "A", "components": [{"type": "AutoDelete", "deleteTime": 0.5}]},
                        {"name": "B", "components": [{"type": "MyDelete", "destroyTime": 1.0}]}])");
    World& world = game.start("S");
    // Both lifetimes count from the start step in frame 1: 0.5 s is over in frame 31, and 1.0 s in
    // frame 61, which is the 30 further frames below.
    game.runFrames(31);
    EXPECT_EQ(world.findByName("A"), nullptr);
    EXPECT_NE(world.findByName("B"), nullptr);
    game.runFrames(30);
    EXPECT_EQ(world.findByName("B"), nullptr);
}

TEST_F(Effects, TextFlyUpFadesAndDriftsEachWay) {
    game.scene("S", R"([
        {"name": "Up", "components": [{"type": "Text", "text": "10"}, {"type": "TEXT_FlyUp", "flyUp": true}]},
        {"name": "Both", "components": [{"type": "Text", "text": "10"}, {"type": "TEXT_FlyUp", "flyUp": true, "flyDown": true}]},
        {"name": "Neither", "components": [{"type": "Text", "text": "10"}, {"type": "TEXT_FlyUp"}]}
    ])");
    World& world = game.start("S");
    // The run of 2.5 s outlasts both fade and drift, so resting places are compared. The texts
    // must still exist by then, since the lookups below are dereferenced without a check.
    game.runFrames(150);
    EXPECT_NEAR(world.findByName("Up")->position().y, 2, 1e-3);
    // With neither flag set the text drifts diagonally, up and to the left by the same 1.5 units,
    // instead of staying put.
    EXPECT_NEAR(world.findByName("Neither")->position().x, -1.5, 1e-3);
    EXPECT_NEAR(world.findByName("Neither")->position().y, 1.5, 1e-3);
    for (const char* name : {"Up", "Both", "Neither"})
        EXPECT_EQ(world.findByName(name)->get<Text>()->color.a, 0.0f) << name;
}

TEST_F(Effects, APausedGameFreezesEveryEffect) {
    game.templ("Glow", R"({"name": "Glow", "components": [{"type": "Sprite"}]})");
    game.scene("S", R"([
        {"name": "Spin", "components": [{"type": "Sprite"}, {"type": "MyRotScript", "time": 2}]},
        {"name": "Drift", "components": [{"type": "My_AutoMve", "XmveAmnt": 3, "Loope": true, "tme": 1}]},
        {"name": "Pulse", "components": [{"type": "PingPongScale", "xScale": 2, "yScale": 2, "speed": 1}]},
        {"name": "Lamp", "components": [{"type": "Sprite", "color": [0, 0, 0, 1]}, {"type": "ColorChange", "ActiveColor": [1, 1, 1, 1]}]},
        {"name": "Fade", "components": [{"type": "Sprite"}, {"type": "MyFaScript", "disappearTime": 3}]},
        {"name": "Shake", "components": [{"type": "MyAutoShakeScript", "Amnt": 1, "tme": 1, "loop": true}]},
        {"name": "Gone", "components": [{"type": "AutoDelete", "deleteTime": 0.6}]}
    ])");
    World& world = game.start("S");
    // A third of a second leaves the effects in mid-motion: the fade has 3 s to go through and the
    // deletion is due only after 0.6 s. A finished effect would stand still with or without the
    // pause.
    game.runFrames(20);
    world.setTimeScale(0);
    // One paused frame goes by before the snapshot, so that anything left over from the last
    // running frame has landed and is not taken for movement.
    game.runFrames(1);
    auto snapshot = [&] {
        std::vector<float> v;
        for (const char* n : {"Spin", "Drift", "Pulse", "Lamp", "Fade", "Shake"}) {
            const SceneObject& o = *world.findByName(n);
            v.insert(v.end(), {o.position().x, o.position().y, o.rotation().z, o.localScale().x});
            if (auto* s = o.get<Sprite>()) v.insert(v.end(), {s->color.r, s->color.a});
        }
        return v;
    };
    const auto frozen = snapshot();
    game.runFrames(90);
    // Compared exactly, without tolerance: a paused effect must not change a value by even a
    // rounding error.
    EXPECT_EQ(snapshot(), frozen);
    // The 90 paused frames would be 1.5 s of running time, well past the 0.6 s lifetime, so the
    // object survives only if its timer stands still too.
    EXPECT_NE(world.findByName("Gone"), nullptr);
}

}  // namespace
}  // namespace hop::test
