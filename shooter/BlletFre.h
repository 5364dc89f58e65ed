#pragma once
// A shot of the player's cannon. It pushes itself off along its own up axis when it starts,
// and its contact hooks hold the shooter's hit rules: what the shot does to each thing it
// touches, the points, the bursts and floating texts, the weapon a pickup arms, and when the
// cannon may fire again. A power shot (PBull) flies on through aliens, bases, saucers and
// bonus drops.

#include "platform/Describe.h"

#include <cstdint>
#include <initializer_list>

namespace hop {

struct Body;

class BlletFre : public Behaviour {
public:
    float spd = 0;
    bool PBull = false;
    TemplateRef Explo_AlnDth_Green;
    TemplateRef Explo_PlyBlletHtBse;
    TemplateRef explo_FlyingSaucerHit;
    TemplateRef Explo_SW;
    TemplateRef Explo_BnsPtsHit;
    TemplateRef TEXT_Mlt_5, TEXT_Mlt_10, TEXT_Mlt_15, TEXT_Mlt_50, TEXT_Mlt_75, TEXT_Mlt_125, TEXT_Mlt_250,
        TEXT_Mlt_375, TEXT_Mlt_500;
    TemplateRef Text_SW_SH, Text_SW_MF, Text_SW_PB, Text_SW_QF, Text_SW_UF;

    void start() override;
    void onTriggerContact(const Contact& contact) override;
    void onCollisionContact(const Contact& contact) override;

    static void describe(Describe<BlletFre>& d);

private:
    void score(int32_t points, int32_t boosted, const TemplateRef& boostedText, Vec3 at);
    void hitAlien(SceneObject& alien, int32_t points, int32_t boosted, const TemplateRef& boostedText);
    void hitBonus(SceneObject& drop, int32_t points, int32_t boosted, const TemplateRef& boostedText, bool charges);
    void takePickup(SceneObject& pickup, const TemplateRef& text, std::initializer_list<bool*> weaponFlags);
    void endUnlessPowerShot();

    Body* rb = nullptr;
};

}  // namespace hop
