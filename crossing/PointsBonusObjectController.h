#pragma once
// Sits on each bonus-point object: spins its ring, pulses its ring effect, gives the object
// a second small upward push after two seconds, and fades and removes it after ten (gone at
// eleven) unless the frog collects it first.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

struct Body;

class PointsBonusObjectController : public Behaviour {
public:
    ObjectRef ring;
    ObjectRef ringEffect;
    bool isPower = false;

    void start() override;
    void LaunchObject();
    void Disappear();

    static void describe(Describe<PointsBonusObjectController>& d);

private:
    Body* rb = nullptr;
    int32_t randomLaunchDirection = 0;
};

}  // namespace hop
