#pragma once
// Sends a snake in from the left or the right (drawn afresh each time) every twenty seconds,
// at depth 90. Snakes already out are neither counted nor limited.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class SnakeMan : public Behaviour {
public:
    ObjectRef SpnP_LH, SpnP_RH;
    TemplateRef tmpl_snakeRight;  // sent in from the left-hand point, heading right
    TemplateRef tmpl_snakeLeft;   // sent in from the right-hand point, heading left

    void frame() override;

    static void describe(Describe<SnakeMan>& d);

private:
    float tmr = 0;
    int32_t randomSpnP = 0;
};

}  // namespace hop
