#pragma once
// One alien of the wave. It flips between its two pictures in step with the wave's speed,
// fires at random intervals while play runs, asks the wave to turn when it touches a reset
// marker, and halts play when it reaches a base or the cannon. A title-screen alien
// (isTitAln) only flips its pictures, once a second.

#include "platform/Describe.h"

namespace hop {

struct Body;
struct Sprite;

class AlienAnimate : public Behaviour {
public:
    SpriteRef st_Img;
    SpriteRef Al_Img;
    TemplateRef prf_AlnFre;
    bool isTitAln = false;

    void start() override;
    void frame() override;
    void onTriggerContact(const Contact& contact) override;
    void onCollisionContact(const Contact& contact) override;

    void chgSprit();
    void FstFreSetup();
    void FreNow();

    static void describe(Describe<AlienAnimate>& d);

private:
    Sprite* sptren = nullptr;
    float sptCge_Tmr = 0;
    float tmr_AlnFre = 0;
    float nxtFreTme = 0;
    ObjectRef thisAlnFre;
    Body* rb_AlnFre = nullptr;
};

}  // namespace hop
