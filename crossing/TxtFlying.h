#pragma once
// A score text of the crossing game. A paying text flies to the score label in two seconds,
// shakes it on arrival and adds its amount to the score; any other text drifts away to the
// lower left and pays nothing. Its template decides how long it stays afterwards.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class TxtFlying : public Behaviour {
public:
    bool hitScore = false;
    int32_t howMuchScore = 0;
    TemplateRef SFX_PlusScor;
    TemplateRef SFX_BonusScoreText;
    bool isBonusScoreTxt = false;

    void start() override;
    void AddScor();

    static void describe(Describe<TxtFlying>& d);

private:
    ObjectRef scoreTarg;
};

}  // namespace hop
