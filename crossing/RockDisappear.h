#pragma once
// A rock that shrinks away in jumps, stays gone for seven seconds with a deadly object in its
// place, and grows back in jumps to a scale of 0.2 by 0.14; then it rests for just over the
// larger of five seconds and its delay before the next round.

#include "platform/Describe.h"

namespace hop {

class RockDisappear : public Behaviour {
public:
    ObjectRef mainRock;
    ObjectRef deathThing;
    float delay = 0;

    void start() override;
    void frame() override;

    void showDeathThing();
    void turnOffDeathThing();
    void RestartPattern();

    static void describe(Describe<RockDisappear>& d);

private:
    void beginPattern();

    float tmr = 0;
    bool isSrking = false;
};

}  // namespace hop
