#pragma once
// The burst of an explosion: a sound, and a set number of small pieces thrown out in random
// directions (leaning to the lower left), each shrinking away in one to one and a half seconds.

#include "platform/Describe.h"

namespace hop {

class ExplosionObject : public Behaviour {
public:
    TemplateRef tmpl_ExplosionParticle0;
    TemplateRef tmpl_ExplosionParticle1;
    int32_t particleCount = 0;
    float minimumSize = 1;
    float maximumSize = 1;
    float minimumMovementSpeed = 1;
    float maximumMovementSpeed = 1;
    TemplateRef SFX_Tmpl;

    void start() override;
    static void describe(Describe<ExplosionObject>& d);

private:
    ObjectRef thisParticle;
    int32_t randomParticleSelector = 0;
    TemplateRef selectedParticle;
    int32_t counter = 0;
    float randomSize = 0;
    float xDirection = 0;
    float yDirection = 0;
    float movementSpeed = 0;
    float randomScaleToDisappear = 0;
};

}  // namespace hop
