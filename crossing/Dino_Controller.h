#pragma once
// A second hopping character on the frog's pattern, simpler and on its own: keys make it hop
// one step (at most one hop a frame), a three-frame animation times its lock, it rides river
// objects and leaves a skull where "Kill" objects catch it. It tells nobody anything.

#include "platform/Describe.h"

namespace hop {

struct Body;

class Dino_Controller : public Behaviour {
public:
    float jmpTme = 0;
    SpriteRef spri0, spri1, spri2;
    TemplateRef SFX_DinoJump;
    ObjectRef jumpAmtReference;
    TemplateRef Tmpl_Skull;

    void start() override;
    void frame() override;
    void onTriggerContact(const Contact& contact) override;

    void showSprite1();
    void showSprite2();
    void showSprite0();
    void RestartRestingAnim();

    static void describe(Describe<Dino_Controller>& d);

private:
    void hop(int angle, float offset);
    void show(const SpriteRef& picture);

    Body* rb = nullptr;
    bool allowedToJump = false;
    float xScal = 1, yScal = 1;
    float jumpAmt = 0;
};

}  // namespace hop
