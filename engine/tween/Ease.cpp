#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace hop {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Back: how far the curve pulls back before it sets off (about 10 % of the way).
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Elastic: the period of the wobble, as a share of the duration.
constexpr float kElastic = 2 * kPi / 3;
constexpr float kElasticInOut = 2 * kPi / 4.5f;

float pow2(float x) { return x * x; }
float pow3(float x) { return x * x * x; }
float pow4(float x) { return pow2(pow2(x)); }
float pow5(float x) { return pow4(x) * x; }

float outBounce(float x) {
    // Four parabolas, each bounce lower than the last.
    constexpr float n = 7.5625f, d = 2.75f;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}

struct Named {
    std::string_view name;
    Ease curve;
};

constexpr std::array<Named, kEaseCount> kNames{{
    {"linear", Ease::Linear},
    {"easeInQuad", Ease::InQuad}, {"easeOutQuad", Ease::OutQuad}, {"easeInOutQuad", Ease::InOutQuad},
    {"easeInCubic", Ease::InCubic}, {"easeOutCubic", Ease::OutCubic}, {"easeInOutCubic", Ease::InOutCubic},
    {"easeInQuart", Ease::InQuart}, {"easeOutQuart", Ease::OutQuart}, {"easeInOutQuart", Ease::InOutQuart},
    {"easeInQuint", Ease::InQuint}, {"easeOutQuint", Ease::OutQuint}, {"easeInOutQuint", Ease::InOutQuint},
    {"easeInSine", Ease::InSine}, {"easeOutSine", Ease::OutSine}, {"easeInOutSine", Ease::InOutSine},
    {"easeInExpo", Ease::InExpo}, {"easeOutExpo", Ease::OutExpo}, {"easeInOutExpo", Ease::InOutExpo},
    {"easeInCirc", Ease::InCirc}, {"easeOutCirc", Ease::OutCirc}, {"easeInOutCirc", Ease::InOutCirc},
    {"easeInBounce", Ease::InBounce}, {"easeOutBounce", Ease::OutBounce}, {"easeInOutBounce", Ease::InOutBounce},
    {"easeInBack", Ease::InBack}, {"easeOutBack", Ease::OutBack}, {"easeInOutBack", Ease::InOutBack},
    {"easeInElastic", Ease::InElastic}, {"easeOutElastic", Ease::OutElastic},
    {"easeInOutElastic", Ease::InOutElastic},
    {"spring", Ease::Spring},
    {"punch", Ease::Punch},
}};

}  // namespace

float ease(Ease curve, float x) {
    // Pinning the ends here keeps every curve exact at the start and the end, whatever the
    // rounding of its formula.
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    switch (curve) {
        case Ease::Linear: return x;

        case Ease::InQuad: return pow2(x);
        case Ease::OutQuad: return 1 - pow2(1 - x);
        case Ease::InOutQuad: return x < 0.5f ? 2 * pow2(x) : 1 - pow2(-2 * x + 2) / 2;

        case Ease::InCubic: return pow3(x);
        case Ease::OutCubic: return 1 - pow3(1 - x);
        case Ease::InOutCubic: return x < 0.5f ? 4 * pow3(x) : 1 - pow3(-2 * x + 2) / 2;

        case Ease::InQuart: return pow4(x);
        case Ease::OutQuart: return 1 - pow4(1 - x);
        case Ease::InOutQuart: return x < 0.5f ? 8 * pow4(x) : 1 - pow4(-2 * x + 2) / 2;

        case Ease::InQuint: return pow5(x);
        case Ease::OutQuint: return 1 - pow5(1 - x);
        case Ease::InOutQuint: return x < 0.5f ? 16 * pow5(x) : 1 - pow5(-2 * x + 2) / 2;

        case Ease::InSine: return 1 - std::cos(x * kPi / 2);
        case Ease::OutSine: return std::sin(x * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * x) - 1) / 2;

        case Ease::InExpo: return std::exp2(10 * x - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * x);
        case Ease::InOutExpo:
            return x < 0.5f ? std::exp2(20 * x - 10) / 2 : (2 - std::exp2(-20 * x + 10)) / 2;

        case Ease::InCirc: return 1 - std::sqrt(1 - pow2(x));
        case Ease::OutCirc: return std::sqrt(1 - pow2(x - 1));
        case Ease::InOutCirc:
            return x < 0.5f ? (1 - std::sqrt(1 - pow2(2 * x))) / 2 : (std::sqrt(1 - pow2(-2 * x + 2)) + 1) / 2;

        case Ease::InBounce: return 1 - outBounce(1 - x);
        case Ease::OutBounce: return outBounce(x);
        case Ease::InOutBounce: return x < 0.5f ? (1 - outBounce(1 - 2 * x)) / 2 : (1 + outBounce(2 * x - 1)) / 2;

        case Ease::InBack: return (kBack + 1) * pow3(x) - kBack * pow2(x);
        case Ease::OutBack: return 1 + (kBack + 1) * pow3(x - 1) + kBack * pow2(x - 1);
        case Ease::InOutBack:
            return x < 0.5f ? (pow2(2 * x) * ((kBackInOut + 1) * 2 * x - kBackInOut)) / 2
                            : (pow2(2 * x - 2) * ((kBackInOut + 1) * (x * 2 - 2) + kBackInOut) + 2) / 2;

        case Ease::InElastic: return -std::exp2(10 * x - 10) * std::sin((x * 10 - 10.75f) * kElastic);
        case Ease::OutElastic: return std::exp2(-10 * x) * std::sin((x * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return x < 0.5f ? -(std::exp2(20 * x - 10) * std::sin((20 * x - 11.125f) * kElasticInOut)) / 2
                            : (std::exp2(-20 * x + 10) * std::sin((20 * x - 11.125f) * kElasticInOut)) / 2 + 1;

        // A damped spring: past the end by 8 % at 0.4, a shade short at 0.8, and the (1 - x)
        // factor lets it come to rest exactly at the end.
        case Ease::Spring: return 1 - (1 - x) * std::exp(-5 * x) * std::cos(2.5f * kPi * x);
        // A kick: halfway past the end by 0.2, then swings that shrink with the cube of the
        // time left (1.51, 0.78, 1.06, 0.99 at 0.2, 0.4, 0.6, 0.8).
        case Ease::Punch: return 1 - pow3(1 - x) * std::cos(5 * kPi * x);
    }
    return x;
}

std::optional<Ease> easeNamed(std::string_view name) {
    // Every request names its curve; most names differ in length or in their last letters,
    // so those are compared before the whole name.
    if (name.empty()) return std::nullopt;
    for (const Named& n : kNames)
        if (n.name.size() == name.size() && n.name.back() == name.back() && n.name == name) return n.curve;
    return std::nullopt;
}

std::string_view easeName(Ease curve) {
    for (const Named& n : kNames)
        if (n.curve == curve) return n.name;
    return {};
}

}  // namespace hop
