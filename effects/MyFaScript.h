#pragma once
// Fades its object out after a delay; the object stays, invisible.

#include "platform/Describe.h"

namespace hop {

class MyFaScript : public Behaviour {
public:
    float disappearTime = 1;
    float dely = 0;

    void start() override;
    static void describe(Describe<MyFaScript>& d);
};

}  // namespace hop
