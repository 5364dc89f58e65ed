#pragma once
// Drops special-weapon pickups while a stage is played and more than ten aliens are alive:
// the first after 15 to 20 s of such play, then one every 20 s, each one of five templates at
// one of four spawn points. The pickups fall on their own; a shot takes them.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class SpecialWeaponManager : public Behaviour {
public:
    TemplateRef Prf_SW0, Prf_SW1, Prf_SW2, Prf_SW3, Prf_SW4;
    ObjectRef SpnPs0, SpnPs1, SpnPs2, SpnPs3;

    void start() override;
    void frame() override;

    static void describe(Describe<SpecialWeaponManager>& d);

private:
    void SpnBns();

    TemplateRef thsSW;
    int32_t rndomsw = 0;
    int32_t rndomSpn = 0;
    float tmr = 0;
    float nxtSpn = 0;
    ObjectRef thsSpnPs;
};

}  // namespace hop
