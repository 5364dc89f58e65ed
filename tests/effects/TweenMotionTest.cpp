// The motion effects, driven by the real frame loop at quarter-second frames (exact in binary):
// slides with a whoosh, the spinning border, the growth that may end its object, the title
// buttons sliding in, and the background light wandering between its points. Expected places
// come from the ease curves' own formulas, not from the tween service.

#include "tests/support/SceneFixture.h"

#include "platform/Math.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hop::test {
namespace {

constexpr float kStep = 0.25f;

double linear(double p) { return p; }
double distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
double easeOutCirc(double p) { return std::sqrt(1 - (p - 1) * (p - 1)); }
double easeOutBack(double p) {
    const double s = 1.70158;
    return 1 + (s + 1) * std::pow(p - 1, 3) + s * (p - 1) * (p - 1);
}

/// How far a tween of `duration` after `delay` has come, `elapsed` seconds after it was sent,
/// through the curve: 0 before it starts, 1 once it is over.
template <class Curve>
double progress(Curve curve, double elapsed, double delay, double duration) {
    const double p = std::clamp((elapsed - delay) / duration, 0.0, 1.0);
    return p <= 0 ? 0 : p >= 1 ? 1 : curve(p);
}

/// A test game of quarter-second frames whose start steps run in the first one.
class Motion {
public:
    explicit Motion(uint64_t seed = 1) : g({.seed = seed, .step = kStep}) {}
    void start(const std::string& objectsJson) {
        g.scene("S", objectsJson);
        g.start("S");
        g.runFrames(1);
        startedAt = g.now();
    }
    /// Game time since the start steps.
    double since() { return g.now() - startedAt; }
    /// Runs until `seconds` have passed since the start steps.
    void runTo(double seconds) {
        while (since() < seconds - 1e-9) g.runFrames(1);
    }

    SceneFixture g;
    double startedAt = 0;
};

// ----- AutoMove -----

TEST(AutoMove, SlidesByItsOffsetAlongItsOwnAxesAfterTheDelayAndWhooshesAsItSetsOff) {
    struct Case {
        const char* what;
        float turned;  // degrees about the depth axis
        float delay, xMov, yMov, time;
        Vec3 worldOffset;  // the whole slide, in world axes
    };
    const Case cases[] = {
        {"at once", 0, 0, 3, -1, 1, {3, -1, 0}},
        {"after a delay", 0, 0.5f, -2, 4, 2, {-2, 4, 0}},
        {"turned a quarter left: own x is world up", 90, 0.25f, 2, 1, 1, {-1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Motion m;
        m.g.templ("Whoosh", R"({"name": "Whoosh"})");
        m.start(R"([{"name": "Panel", "position": [1, 2, 5], "rotation": [0, 0, )" + std::to_string(c.turned) +
                R"(], "components": [{"type": "AutoMove", "SFX_WhooshEffect": "Whoosh", "delay": )" +
                std::to_string(c.delay) + R"(, "xMov": )" + std::to_string(c.xMov) + R"(, "yMov": )" +
                std::to_string(c.yMov) + R"(, "time": )" + std::to_string(c.time) + "}]}]");
        const SceneObject& panel = m.g.find("Panel");
        const Vec3 from{1, 2, 5};
        for (double at = 0; at <= c.delay + c.time + 0.5; at += kStep) {
            m.runTo(at);
            const double p = progress(linear, m.since(), c.delay, c.time);
            EXPECT_NEAR(panel.position().x, from.x + c.worldOffset.x * p, 1e-4) << at;
            EXPECT_NEAR(panel.position().y, from.y + c.worldOffset.y * p, 1e-4) << at;
            EXPECT_EQ(panel.position().z, from.z) << at;
        }
        const auto whooshes = m.g.creations("Whoosh");
        ASSERT_EQ(whooshes.size(), 1u);
        EXPECT_DOUBLE_EQ(whooshes[0]["t"].get<double>() - m.startedAt, c.delay) << "the sound starts with the slide";
    }
}

// ----- BorderRot and BrdrRot -----

TEST(BorderRot, SpinsFifteenTurnsAboutTheUprightAxisOverFiveSecondsEasingOut) {
    for (const char* type : {"BorderRot", "BrdrRot"}) {
        SCOPED_TRACE(type);
        Motion m;
        m.start(std::string(R"([{"name": "Border", "rotation": [5, 10, 20], "components": [{"type": ")") + type +
                R"("}]}])");
        const SceneObject& border = m.g.find("Border");
        for (double at : {0.0, 1.0, 2.5, 4.0, 4.75, 6.0}) {
            m.runTo(at);
            const double turned = 15 * 360 * progress(easeOutCirc, m.since(), 0, 5);
            EXPECT_NEAR(border.rotation().y, 10 + turned, 0.02) << at;
            EXPECT_EQ(border.rotation().x, 5.0f) << at;
            EXPECT_EQ(border.rotation().z, 20.0f) << at;
        }
    }
}

// ----- Effect_Scale -----

TEST(Effect_Scale, GrowsLinearlyToItsSizeAndOnlyWhenAskedGoesAsTheGrowthEnds) {
    struct Case {
        const char* what;
        Vec3 scale;  // the object's own before it grows
        float time, scaleAmount;
        bool shouldDestroy;
    };
    const Case cases[] = {
        {"grows and stays", {1, 1, 1}, 1, 3, false},
        {"shrinks each axis from its own size, depth untouched", {2, 4, 0.5f}, 2, 1, false},
        {"grows and goes", {1, 1, 1}, 1.5f, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Motion m;
        m.start(R"([{"name": "Ring", "scale": [)" + std::to_string(c.scale.x) + ", " + std::to_string(c.scale.y) + ", " +
                std::to_string(c.scale.z) + R"(], "components": [{"type": "Effect_Scale", "time": )" +
                std::to_string(c.time) + R"(, "scaleAmount": )" + std::to_string(c.scaleAmount) +
                R"(, "shouldDestroy": )" + (c.shouldDestroy ? "true" : "false") + "}]}]");
        const ObjectRef ring = &m.g.find("Ring");
        for (double at = 0; at <= c.time + 1; at += kStep) {
            m.runTo(at);
            if (c.shouldDestroy && at >= c.time) {
                EXPECT_FALSE(ring) << "gone " << at << " s in";
                continue;
            }
            ASSERT_TRUE(ring) << "still there " << at << " s in";
            const double p = progress(linear, m.since(), 0, c.time);
            EXPECT_NEAR(ring->localScale().x, c.scale.x + (c.scaleAmount - c.scale.x) * p, 1e-4) << at;
            EXPECT_NEAR(ring->localScale().y, c.scale.y + (c.scaleAmount - c.scale.y) * p, 1e-4) << at;
            EXPECT_EQ(ring->localScale().z, c.scale.z) << at;
        }
    }
}

// ----- UI_TitleButtonMove -----

TEST(UI_TitleButtonMove, SlidesToItsMarkersWorldPlaceAfterTheDelayOvershootingOnTheWay) {
    Motion m;
    // The marker's world place is its parent's (1, 1) plus its own (1, 2); the button keeps its depth.
    m.start(R"([{"name": "Holder", "position": [1, 1, 0], "children": [{"name": "Marker", "position": [1, 2, 9]}]},
        {"name": "Button", "position": [-5, 1, 4], "components": [{"type": "UI_TitleButtonMove",
         "buttonPosition": "Marker", "moveTime": 2, "delay": 0.5}]}])");
    const SceneObject& button = m.g.find("Button");
    const Vec3 from{-5, 1, 4}, to{2, 3, 4};
    float furthest = from.x;
    for (double at = 0; at <= 3.5; at += kStep) {
        m.runTo(at);
        const double p = progress(easeOutBack, m.since(), 0.5, 2);
        EXPECT_NEAR(button.position().x, from.x + (to.x - from.x) * p, 1e-4) << at;
        EXPECT_NEAR(button.position().y, from.y + (to.y - from.y) * p, 1e-4) << at;
        EXPECT_EQ(button.position().z, to.z) << at;
        furthest = std::max(furthest, button.position().x);
    }
    EXPECT_GT(furthest, to.x + 0.5f) << "it overshoots its place";
    EXPECT_EQ(button.position().x, to.x);
}

TEST(UI_TitleButtonMove, WithoutAMarkerTheButtonStaysWhereTheSceneHasIt) {
    Motion m;
    m.start(R"([{"name": "Button", "position": [-5, 1, 4], "components": [{"type": "UI_TitleButtonMove",
        "moveTime": 1}]}])");
    m.runTo(2);
    EXPECT_EQ(m.g.find("Button").position(), (Vec3{-5, 1, 4}));
}

// ----- BG_LightManager -----

/// Where the light stood each time its rest ended, and how long each travel and rest took.
struct Wander {
    std::vector<std::string> stops;  // the point it stood on
    std::vector<double> cycles;      // seconds from one travel's start to the next one's
    bool linear = true;              // it moved by equal steps on every leg
};

/// Runs the light for `seconds`, reading its cycles from the trace of its `moveAgain` calls.
Wander wander(Motion& m, const std::vector<std::string>& points, double seconds) {
    Wander w;
    const SceneObject& light = m.g.find("Light");
    Vec3 previous = light.position(), step{};
    double legStart = m.startedAt;
    size_t calls = 0;
    while (m.since() < seconds) {
        m.g.runFrames(1);
        // Within a leg every frame's step is the same; a new leg starts from a zero step.
        const Vec3 moved = light.position() - previous;
        const Vec3 none{};
        if (distance(moved, none) > 1e-6 && distance(step, none) > 1e-6 && distance(moved, step) > 1e-4) w.linear = false;
        step = moved;
        previous = light.position();
        const auto times = m.g.callTimes("moveAgain");
        if (times.size() == calls) continue;
        calls = times.size();
        const Vec3 at = light.position();
        std::string stop = "nowhere";
        for (const std::string& p : points)
            if (distance(at, m.g.find(p).position()) < 1e-4) stop = p;
        w.stops.push_back(stop);
        // The next leg sets off in the frame step after the call.
        w.cycles.push_back(times.back() - legStart);
        legStart = times.back() + kStep;
        step = {};
    }
    return w;
}

TEST(BG_LightManager, WandersBetweenTheFirstSixPointsOfItsListTravellingAndRestingWholeSeconds) {
    const std::string sixPoints = R"(
        {"name": "P0", "position": [-3, 4]}, {"name": "P1", "position": [3, 4]}, {"name": "P2", "position": [-3, 0]},
        {"name": "P3", "position": [3, 0]}, {"name": "P4", "position": [-3, -4]}, {"name": "P5", "position": [3, -4]},
        {"name": "A", "position": [0, 6]}, {"name": "B", "position": [0, -6]})";
    const std::string settings = R"("position0": "P0", "position1": "P1", "position2": "P2", "position3": "P3",
        "position4": "P4", "position5": "P5")";
    struct Case {
        const char* what;
        std::string listed;  // entries the scene data gives the list
        std::set<std::string> reachable;
    };
    const Case cases[] = {
        {"the six points alone", "", {"P0", "P1", "P2", "P3", "P4", "P5"}},
        {"behind two listed entries the last two points are never drawn", R"("positions": ["A", "B"], )",
         {"A", "B", "P0", "P1", "P2", "P3"}},
    };
    const std::vector<std::string> all{"P0", "P1", "P2", "P3", "P4", "P5", "A", "B"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Motion m;
        m.start("[" + sixPoints + R"(, {"name": "Light", "position": [0, 0, 2], "components": [{"type": "BG_LightManager", )" +
                c.listed + settings + "}]}]");
        const Wander w = wander(m, all, 400);
        ASSERT_GE(w.stops.size(), 40u);
        EXPECT_EQ(std::set<std::string>(w.stops.begin(), w.stops.end()), c.reachable)
            << "every rest ends on a point, and over forty draws each reachable one comes up";
        std::set<double> cycles;
        for (double cycle : w.cycles) {
            // Travel of 3 to 7 whole seconds, then a rest of 0 to 3.
            EXPECT_EQ(cycle, std::round(cycle)) << cycle;
            EXPECT_GE(cycle, 3.0);
            EXPECT_LE(cycle, 10.0);
            cycles.insert(cycle);
        }
        EXPECT_GE(cycles.size(), 4u) << "travel and rest are drawn anew each time";
        EXPECT_TRUE(w.linear) << "each leg moves at an even pace";
    }
}

}  // namespace
}  // namespace hop::test
