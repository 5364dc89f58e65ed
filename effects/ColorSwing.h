#pragma once
// The swing shared by the colour-cycling behaviours.

namespace hop {

/// Rises from 0 to `length` over the first `length` seconds of each period of 2 × `length`,
/// falls back over the next, and is clamped to 0..1 as a blend factor.
float pingPongFactor(double time, float length);

}  // namespace hop
