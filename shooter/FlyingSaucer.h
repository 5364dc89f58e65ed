#pragma once
// Sends a flying saucer across the screen every 15 s of play, from the left or the right
// launch point at random, always at the left point's height. The saucer gets one push along
// the spawner's own right axis (or against it, from the right) and then coasts; its template
// ends it off screen, and a shot scores it as a "UFO".

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

struct Body;

class FlyingSaucer : public Behaviour {
public:
    ObjectRef spn_L, spn_R;
    TemplateRef prf_FlyingSaucer;
    float sped = 0;

    void frame() override;

    static void describe(Describe<FlyingSaucer>& d);

private:
    void SpnFlyingSaucer();
    /// The physics body of the saucer launched last, while it is there.
    Body* rb() const;

    int32_t rndomSpn = 0;
    float tmr = 0;
    ObjectRef thisFlyingSaucer;
};

}  // namespace hop
