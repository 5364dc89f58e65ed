#pragma once
// A crocodile that, after a start delay, keeps its jaws shut for ten seconds and open for
// five, over and over; while they are open its deadly object is on.

#include "platform/Describe.h"

namespace hop {

struct Sprite;

class CrocControl : public Behaviour {
public:
    SpriteRef sprite_Croc;
    SpriteRef sprite_CrocTeeth;
    float delay = 0;
    ObjectRef dieObject;

    void start() override;
    void frame() override;

    void DelayedStart();
    void resetSpr();

    static void describe(Describe<CrocControl>& d);

private:
    Sprite* s_Rend = nullptr;
    float sprtimer = 0;  // time with the jaws shut
    bool canDis = false;
};

}  // namespace hop
