#pragma once
// An alien's shot. Colliding with the cannon destroys it and takes a life; touching a base
// piece destroys that piece; the floor and the shield end the shot with a small burst.

#include "platform/Describe.h"

namespace hop {

class Aln_Fre : public Behaviour {
public:
    TemplateRef explo_AlnFreHitGrd;
    TemplateRef explo_PlyrHit;

    void onTriggerContact(const Contact& contact) override;
    void onCollisionContact(const Contact& contact) override;

    static void describe(Describe<Aln_Fre>& d);

private:
    void endWithBurst();
};

}  // namespace hop
