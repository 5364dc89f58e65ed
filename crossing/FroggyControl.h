#pragma once
// The frog. Keys and the on-screen pad make it hop one row up, down, left or right with a
// squash and a sprite swap; each forward hop scores a point. Its trigger area decides what
// touching things means: ride a river object, stop on the middle bank, die on the road or in
// the water, fill a free home target, collect a fly or a bonus object.

#include "platform/Describe.h"

namespace hop {

struct Body;
struct Sprite;

class FroggyControl : public Behaviour {
public:
    // Hopping.
    float jmpTme = 0;
    TemplateRef SFX_FroggyJump;
    SpriteRef frogRestingSprite;
    SpriteRef FrogJumpingSprite;
    TemplateRef Text_Jump;

    // Contacts.
    TemplateRef SFX_Crash;
    TemplateRef SFX_Splash;
    TemplateRef SFX_CollectInsect;
    TemplateRef SFX_CollectBonus;
    TemplateRef DeathAnim_Road;
    TemplateRef DeathAnim_River;
    TemplateRef Tmpl_SuccessFrog;
    TemplateRef TEXT_25;
    TemplateRef TEXT_10;
    TemplateRef BNS_TEXT_10, BNS_TEXT_20, BNS_TEXT_30, BNS_TEXT_40, BNS_TEXT_50;
    TemplateRef Explosion_CollectInsect;
    TemplateRef Explosion_CollectBonus;

    /// The frog may start a hop.
    static inline bool allowedToJump = false;

    void start() override;
    void frame() override;
    void onTriggerContact(const Contact& contact) override;

    void JmpingSpr();
    void allowJump();

    static void describe(Describe<FroggyControl>& d);

private:
    enum class Hop { Up, Left, Right, Down };
    void hop(Hop direction);
    void reachTarget(SceneObject& target, bool& targetDone, bool textAtFront);
    void die(const TemplateRef& sound, const TemplateRef& animation, Vec3 where);
    void collect(SceneObject& pickup, const TemplateRef& burst, const TemplateRef& text, const TemplateRef& sound);

    Body* rb = nullptr;
    ObjectRef lowerReference;
    ObjectRef upperReference;
    float jumpAmt = 0;
    float xScal = 1, yScal = 1;
    Sprite* spriteRend = nullptr;
};

}  // namespace hop
