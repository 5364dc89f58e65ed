#pragma once
// A diving turtle. It swims with two alternating frames; on a cycle of just over 25 seconds
// (12 at the surface, 13 in the dive) it sinks through four frames, stays under for five
// seconds with its deadly object on, and comes back up through the same frames.

#include "platform/Describe.h"

namespace hop {

struct Sprite;

class turtControl : public Behaviour {
public:
    SpriteRef sprite_NormalSwim0, sprite_NormalSwim1;
    SpriteRef sprite_Dis0, sprite_Dis1, sprite_Dis2, sprite_Dis3;
    float delay = 0;
    ObjectRef dieObject;

    void start() override;
    void frame() override;

    void DelayedStart();
    void firstStageDisappear();
    void secondStageDisappear();
    void thirdStageDisappear();
    void fourthStageDisappear();
    void totalDisappear();
    void fourthStageReappear();
    void thirdStageReappear();
    void secondStageReappear();
    void firstStageReappear();

    static void describe(Describe<turtControl>& d);

private:
    void show(const SpriteRef& picture);

    Sprite* s_Rend = nullptr;
    float sprtimer = 0;
    bool canDis = false;
    float disappTmr = 0;
    bool isDisappNow = false;
};

}  // namespace hop
