#pragma once
// Drifts its object by a set offset, once or back and forth for ever.

#include "platform/Describe.h"

namespace hop {

class My_AutoMve : public Behaviour {
public:
    float XmveAmnt = 0;
    float YmveAmnt = 0;
    bool Loope = false;
    float tme = 1;
    float dly = 0;

    void start() override;
    static void describe(Describe<My_AutoMve>& d);
};

}  // namespace hop
