#pragma once
// A lane object that drifts sideways: one push at start gives its body a steady velocity,
// and when it passes the reset marker it drifts towards it jumps to the opposite edge and
// drifts on. Whether it carries the frog or kills it is its tag's business.

#include "platform/Describe.h"

namespace hop {

struct Body;

class RiverObjects : public Behaviour {
public:
    float speed = 0;
    bool left = false;

    void start() override;
    void frame() override;

    static void describe(Describe<RiverObjects>& d);

private:
    Body* rb = nullptr;
    ObjectRef L_HorizReset;
    ObjectRef R_HorizReset;
};

}  // namespace hop
