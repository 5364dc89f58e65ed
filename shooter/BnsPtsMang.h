#pragma once
// Drops bonus-point objects while a stage is played and more than five aliens are alive: the
// first after 25 to 27 s of such play, then one every 20 s, each one of two templates at one
// of four spawn points. The drops fall and are shot or land on their own.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class BnsPtsMang : public Behaviour {
public:
    TemplateRef Prf_Bns0, Prf_Bns1;
    ObjectRef SpnPs0, SpnPs1, SpnPs2, SpnPs3;

    void start() override;
    void frame() override;

    static void describe(Describe<BnsPtsMang>& d);

private:
    void SpnBns();

    TemplateRef thsBns;
    int32_t rndomBns = 0;
    int32_t rndomSpn = 0;
    float tmr = 0;
    float nxtSpn = 0;
    ObjectRef thsSpnPs;
};

}  // namespace hop
