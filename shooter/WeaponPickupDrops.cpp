/*
 * Counts down to the next special-weapon pickup and creates it. The start step draws the first
 * wait, and each frame step in which play counts hands the timer and that wait to dropIsDue. When
 * it reports a drop, SpnBns draws a place and a template and creates the pickup there.
 */
#include "shooter/WeaponPickupDrops.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/Time.h"
#include "shooter/AlnWveMan.h"
#include "shooter/DropTimer.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

// The upper end of intRange is left out, so the wait is a whole number of seconds from 15 to 20.
void SpecialWeaponManager::start() { nxtSpn = static_cast<float>(engine().random().intRange(15, 21)); }

// With play halted or ten aliens or fewer left, the timer stands where it is.
void SpecialWeaponManager::frame() {
    if (!Inv_AppManager::inPly || AlnWveMan::AlnCnt <= 10) return;
    if (dropIsDue(tmr, nxtSpn, engine().time().delta, engine().random())) SpnBns();
}

// The spawn point is drawn before the template.
void SpecialWeaponManager::SpnBns() {
    Random& random = engine().random();
    rndomSpn = random.intRange(0, 4);
    rndomsw = random.intRange(0, 5);
    // The table must hold as many entries as the range drawn above: rndomsw runs from 0 to 4, and
    // 4 picks Prf_SW4.
    const TemplateRef* pickups[] = {&Prf_SW0, &Prf_SW1, &Prf_SW2, &Prf_SW3, &Prf_SW4};
    thsSW = *pickups[rndomsw];
    const ObjectRef* points[] = {&SpnPs0, &SpnPs1, &SpnPs2, &SpnPs3};
    thsSpnPs = *points[rndomSpn];
    engine().create(thsSW, positionOf(thsSpnPs));
}

void SpecialWeaponManager::describe(Describe<SpecialWeaponManager>& d) {
    d.name("SpecialWeaponManager")
        .summary("Drops special-weapon pickups every 20 s of play while more than ten aliens are alive")
        .setting("Prf_SW0", &SpecialWeaponManager::Prf_SW0)
        .setting("Prf_SW1", &SpecialWeaponManager::Prf_SW1)
        .setting("Prf_SW2", &SpecialWeaponManager::Prf_SW2)
        .setting("Prf_SW3", &SpecialWeaponManager::Prf_SW3)
        .setting("Prf_SW4", &SpecialWeaponManager::Prf_SW4)
        .setting("SpnPs0", &SpecialWeaponManager::SpnPs0)
        .setting("SpnPs1", &SpecialWeaponManager::SpnPs1)
        .setting("SpnPs2", &SpecialWeaponManager::SpnPs2)
        .setting("SpnPs3", &SpecialWeaponManager::SpnPs3);
}

}  // namespace hop
