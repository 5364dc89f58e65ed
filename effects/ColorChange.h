#pragma once
// Swings a sprite or interface image between the colour it started with and a set colour,
// in step with every other object on the game clock.

#include "platform/Describe.h"

namespace hop {

class ColorChange : public Behaviour {
public:
    Color ActiveColor{1, 1, 1, 1};
    float lerpSpeed = 1;  // half the period, and the peak of the blend before clamping
    bool isUI = false;

    void start() override;
    void frame() override;
    static void describe(Describe<ColorChange>& d);

private:
    Color* target() const;
    Color InitialColor{1, 1, 1, 1};
};

}  // namespace hop
