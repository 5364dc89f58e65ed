#pragma once
// Grows (or shrinks) its object to a set scale, and can remove it when the growth ends.

#include "platform/Describe.h"

namespace hop {

class Effect_Scale : public Behaviour {
public:
    float time = 1;
    float scaleAmount = 1;
    bool shouldDestroy = false;

    void start() override;
    static void describe(Describe<Effect_Scale>& d);
};

}  // namespace hop
