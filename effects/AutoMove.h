#pragma once
// Slides its object by a set offset once, after a delay, with a whoosh as the move starts.

#include "platform/Describe.h"

namespace hop {

class AutoMove : public Behaviour {
public:
    float delay = 0;
    float xMov = 0;
    float yMov = 0;
    float time = 1;
    TemplateRef SFX_WhooshEffect;

    void start() override;
    void playSFX();
    static void describe(Describe<AutoMove>& d);
};

}  // namespace hop
