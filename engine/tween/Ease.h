#pragma once
// Ease curves: how a tween's progress (time from 0 to 1) turns into the share of the way
// covered. The named curves follow Robert Penner's easing equations; `spring` and `punch`
// are the game's own.

#include <cstdint>
#include <optional>
#include <string_view>

namespace hop {

enum class Ease : uint8_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBounce, OutBounce, InOutBounce,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    Spring,  // overshoots by about 8 %, swings back once and settles
    Punch,   // kicks half the way again past the end, then shakes out around it
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

/// The share of the way covered at progress `t`. Exactly 0 at t <= 0 and exactly 1 at t >= 1;
/// Back, Elastic, Spring and Punch leave the range 0..1 in between.
float ease(Ease curve, float t);

/// The curve with exactly this name ("linear", "easeInOutQuad", "spring", ...); case matters.
std::optional<Ease> easeNamed(std::string_view name);
std::string_view easeName(Ease curve);

}  // namespace hop
