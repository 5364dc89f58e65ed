#pragma once
// Drops a trail piece behind its moving object at a set interval.

#include "platform/Describe.h"

namespace hop {

class NewTrale : public Behaviour {
public:
    TemplateRef pref_Trale;
    float Inter = 0.1f;

    void frame() override;
    static void describe(Describe<NewTrale>& d);

private:
    float tmr = 0;
};

}  // namespace hop
