// The ease curves against Robert Penner's published equations, worked out here in double
// precision, and the shapes of the game's own spring and punch.

#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace hop {
namespace {

// Compares the engine's float curves with reference formulas in double precision, looked up by
// name so that the name table is tested along with the curves. The reference points lie strictly
// inside the run; exact ends and input outside 0 to 1 have their own test, which covers every
// value of the enum. Spring and Punch have no reference formula here, so their shape is checked by
// sampling them closely.
constexpr double kPi = 3.14159265358979323846;

// Four arcs of one parabola, each but the first shifted to the middle of its bounce and raised. As
// 2.75 squared is 7.5625, every arc reaches 1 at its end: the second gives 7.5625 × (0.5 / 2.75)²
// + 0.75 = 0.25 + 0.75.
double outBounce(double x) {
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) return n * (x - 1.5 / d) * (x - 1.5 / d) + 0.75;
    if (x < 2.5 / d) return n * (x - 2.25 / d) * (x - 2.25 / d) + 0.9375;
    return n * (x - 2.625 / d) * (x - 2.625 / d) + 0.984375;
}

// The name must be spelled as the engine spells it, since it is the key to the engine's own curve.
struct Published {
    const char* name;
    std::function<double(double)> f;
};

std::vector<Published> published() {
    // These constants are local, so the lambdas that use them must copy them with [=]; a reference
    // would dangle once the function returns. c3 is c1 + 1 so that easeInBack ends on c3 - c1 = 1.
    const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;
    using std::pow;
    return {
        {"linear", [](double x) { return x; }},
        {"easeInQuad", [](double x) { return x * x; }},
        {"easeOutQuad", [](double x) { return 1 - (1 - x) * (1 - x); }},
        {"easeInOutQuad", [](double x) { return x < 0.5 ? 2 * x * x : 1 - pow(-2 * x + 2, 2) / 2; }},
        {"easeInCubic", [](double x) { return x * x * x; }},
        {"easeOutCubic", [](double x) { return 1 - pow(1 - x, 3); }},
        {"easeInOutCubic", [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - pow(-2 * x + 2, 3) / 2; }},
        {"easeInQuart", [](double x) { return pow(x, 4); }},
        {"easeOutQuart", [](double x) { return 1 - pow(1 - x, 4); }},
        {"easeInOutQuart", [](double x) { return x < 0.5 ? 8 * pow(x, 4) : 1 - pow(-2 * x + 2, 4) / 2; }},
        {"easeInQuint", [](double x) { return pow(x, 5); }},
        {"easeOutQuint", [](double x) { return 1 - pow(1 - x, 5); }},
        {"easeInOutQuint", [](double x) { return x < 0.5 ? 16 * pow(x, 5) : 1 - pow(-2 * x + 2, 5) / 2; }},
        {"easeInSine", [](double x) { return 1 - std::cos(x * kPi / 2); }},
        {"easeOutSine", [](double x) { return std::sin(x * kPi / 2); }},
        {"easeInOutSine", [](double x) { return -(std::cos(kPi * x) - 1) / 2; }},
        {"easeInExpo", [](double x) { return x == 0 ? 0 : pow(2, 10 * x - 10); }},
        {"easeOutExpo", [](double x) { return x == 1 ? 1 : 1 - pow(2, -10 * x); }},
        {"easeInOutExpo",
         [](double x) {
             // The formula alone misses the ends: at 0 it gives 2^-10 / 2, about 0.0005, instead
             // of 0.
             if (x == 0 || x == 1) return x;
             return x < 0.5 ? pow(2, 20 * x - 10) / 2 : (2 - pow(2, -20 * x + 10)) / 2;
         }},
        {"easeInCirc", [](double x) { return 1 - std::sqrt(1 - x * x); }},
        {"easeOutCirc", [](double x) { return std::sqrt(1 - pow(x - 1, 2)); }},
        {"easeInOutCirc",
         [](double x) {
             return x < 0.5 ? (1 - std::sqrt(1 - pow(2 * x, 2))) / 2 : (std::sqrt(1 - pow(-2 * x + 2, 2)) + 1) / 2;
         }},
        {"easeInBounce", [](double x) { return 1 - outBounce(1 - x); }},
        {"easeOutBounce", outBounce},
        {"easeInOutBounce",
         [](double x) { return x < 0.5 ? (1 - outBounce(1 - 2 * x)) / 2 : (1 + outBounce(2 * x - 1)) / 2; }},
        {"easeInBack", [=](double x) { return c3 * x * x * x - c1 * x * x; }},
        {"easeOutBack", [=](double x) { return 1 + c3 * pow(x - 1, 3) + c1 * pow(x - 1, 2); }},
        {"easeInOutBack",
         [=](double x) {
             // Both halves give 0.5 in the middle: at x = 0.5 the second is (1 × (-(c2 + 1) + c2)
             // + 2) / 2 = (-1 + 2) / 2.
             return x < 0.5 ? (pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                            : (pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
         }},
        {"easeInElastic",
         [=](double x) {
             if (x == 0 || x == 1) return x;
             return -pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * c4);
         }},
        {"easeOutElastic",
         [=](double x) {
             // Without this, x = 1 would give about 1.0005, because the swing has not fully died
             // away by then.
             if (x == 0 || x == 1) return x;
             return pow(2, -10 * x) * std::sin((x * 10 - 0.75) * c4) + 1;
         }},
        {"easeInOutElastic",
         [=](double x) {
             if (x == 0 || x == 1) return x;
             // At x = 0.5 the sine's argument is -1.125 × c5, a quarter turn back, so the sine is
             // -1 and both halves meet at 0.5.
             return x < 0.5 ? -(pow(2, 20 * x - 10) * std::sin((20 * x - 11.125) * c5)) / 2
                            : (pow(2, -20 * x + 10) * std::sin((20 * x - 11.125) * c5)) / 2 + 1;
         }},
    };
}

Ease named(const std::string& name) {
    const auto curve = easeNamed(name);
    // ADD_FAILURE records the failure without returning, which FAIL could not do in a function
    // that returns a value. The linear fallback lets the remaining curves be checked.
    if (!curve) ADD_FAILURE() << "no curve named " << name;
    return curve.value_or(Ease::Linear);
}

TEST(EaseTest, NamedCurvesFollowThePublishedEquations) {
    // Includes the places where formulas change branch: 0.5 for the in-out curves and 1 / 2.75 for
    // the first bounce. Each point is rounded to float for both sides, so the tolerance covers the
    // engine's arithmetic and not a difference in input.
    const std::vector<double> points{0.05, 0.1, 0.2, 0.25, 0.3, 1 / 2.75, 0.4, 0.45, 0.5, 0.55,
                                     0.6,  0.7, 0.75, 0.8, 0.9, 0.95};
    for (const Published& p : published()) {
        const Ease curve = named(p.name);
        for (double x : points)
            EXPECT_NEAR(ease(curve, static_cast<float>(x)), p.f(static_cast<float>(x)), 2e-6) << p.name << " at " << x;
    }
}

TEST(EaseTest, EveryCurveStartsAndEndsExactlyAndHoldsOutsideTheRun) {
    // Relies on the enum's values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease curve = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(easeName(curve)));
        // Compared exactly, not nearly, so that a finished tween rests on its target value.
        EXPECT_EQ(ease(curve, 0), 0.0f);
        EXPECT_EQ(ease(curve, 1), 1.0f);
        EXPECT_EQ(ease(curve, -0.25f), 0.0f);
        EXPECT_EQ(ease(curve, 1.5f), 1.0f);
        // Just inside the ends the curve is near them: no jump on the first or last frame.
        // (Elastic and bounce ins and outs move fast there, but not by a tenth.)
        EXPECT_NEAR(ease(curve, 1e-4f), 0.0f, 0.1f);
        // The tolerance has to allow for steep ends: easeInCirc is already down to about 0.986 at
        // this point.
        EXPECT_NEAR(ease(curve, 1 - 1e-4f), 1.0f, 0.1f);
    }
}

TEST(EaseTest, SpringOvershootsThenSettlesAndPunchKicksAndDiesAway) {
    // Samples every thousandth, which is fine enough for the broad limits used below.
    auto peak = [](Ease curve, float from, float to) {
        float best = -1;
        for (float x = from; x <= to; x += 0.001f) best = std::max(best, ease(curve, x));
        return best;
    };
    // Spring: one overshoot of a few per cent, then within half a per cent for the last fifth.
    EXPECT_GT(peak(Ease::Spring, 0, 1), 1.05f);
    EXPECT_LT(peak(Ease::Spring, 0, 1), 1.15f);
    for (float x = 0.8f; x <= 1; x += 0.01f) EXPECT_NEAR(ease(Ease::Spring, x), 1, 0.005f) << x;

    // Punch: a big kick past the end early on, then swings each smaller than the one before.
    EXPECT_GT(peak(Ease::Punch, 0, 0.3f), 1.4f);
    float previous = 1;
    // Five windows of 0.2. The first has nothing before it to compare with, and it includes x = 0,
    // where the curve is 0 and so a full 1 away from its end value.
    for (float start = 0; start < 1; start += 0.2f) {
        float swing = 0;
        // Distance from 1 on either side, so swings below the end value count as much as those
        // above.
        for (float x = start; x < start + 0.2f; x += 0.001f) swing = std::max(swing, std::fabs(ease(Ease::Punch, x) - 1));
        if (start > 0) {
            EXPECT_LT(swing, previous) << "swing from " << start;
        }
        previous = swing;
    }
}

TEST(EaseTest, NamesAreLookedUpExactlyAsSpelled) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease curve = static_cast<Ease>(i);
        EXPECT_EQ(easeNamed(easeName(curve)), curve);
    }
    for (const char* name : {"easeOutBack", "easeInOutQuad", "linear", "spring", "punch", "easeOutExpo"})
        EXPECT_TRUE(easeNamed(name).has_value()) << name;
    // Wrong capitals, a trailing space, an empty name, a longer name and a missing "ease" prefix
    // must each be refused, not matched loosely.
    for (const char* name : {"EaseOutBack", "easeoutback", "Linear", "easeOutBack ", "", "easeInOutQuadratic", "bounce"})
        EXPECT_FALSE(easeNamed(name).has_value()) << '"' << name << '"';
}

}  // namespace
}  // namespace hop
