#pragma once
// A slow, random swing: each object picks its own turn, duration, direction and faintness,
// so a field of them never moves in step.

#include "platform/Describe.h"

namespace hop {

class My_GenRot : public Behaviour {
public:
    void start() override;
    static void describe(Describe<My_GenRot>& d);

private:
    float rotAmnt = 0;  // turns
    float tme = 0;      // seconds
    int32_t rndDire = 0;
    float rndFad = 0;
};

}  // namespace hop
