#pragma once
// Shakes its object sideways, once or over and over.

#include "platform/Describe.h"

namespace hop {

class MyAutoShakeScript : public Behaviour {
public:
    float tme = 1;
    float Amnt = 0;
    float dely = 0;
    bool loop = false;

    void start() override;
    static void describe(Describe<MyAutoShakeScript>& d);
};

}  // namespace hop
