#pragma once
// On a bonus-point drop: a drop that reaches the ground or a base unshot is removed with a
// small burst. Anything else it touches lets it fall on.

#include "platform/Describe.h"

namespace hop {

class PntBnsControler : public Behaviour {
public:
    TemplateRef explo_PtBnsDis;

    void onTriggerContact(const Contact& contact) override;

    static void describe(Describe<PntBnsControler>& d);
};

}  // namespace hop
