#pragma once
// Places a fly on a free home target every fifteen seconds of play. The time keeps adding up
// while play is stopped, so after a long stop the next fly comes in the first frame of play.
// A filled target never gets a fly; with all four filled none is placed.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class InsManager : public Behaviour {
public:
    TemplateRef tmpl_Fly;
    ObjectRef target0, target1, target2, target3;
    TemplateRef Expl_FlyAppear;

    void frame() override;
    void spnFly();

    static void describe(Describe<InsManager>& d);

private:
    float tmr = 0;
    int32_t randomTargetSelector = 0;
    bool targetSelected = false;
    ObjectRef thisTarget;
};

}  // namespace hop
