/*
 * Folds time into a triangle wave.
 */
#include "effects/ColorSwing.h"

#include <algorithm>
#include <cmath>

namespace hop {

float pingPongFactor(double time, float length) {
    const double period = 2.0 * length;
    double r = time - period * std::floor(time / period);
    r = std::clamp(r, 0.0, period);
    // With length 3, time 5 gives 1, while time 2 gives 2 and is clamped to 1.
    const double p = length - std::abs(r - length);
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

}  // namespace hop
