/*
 * Alternates between a harmless and a deadly state, using a frame timer for the first and a
 * scheduled call for the second. canDis decides whether the timer runs, and dieObject is switched
 * together with the picture.
 */
#include "crossing/CrocControl.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

namespace hop {

void CrocControl::start() {
    s_Rend = object().get<Sprite>();
    // Switched off at once so the crocodile is harmless during its start delay.
    switchObject(dieObject, false);
    schedule(&CrocControl::DelayedStart, delay);
    if (s_Rend) s_Rend->show(sprite_Croc);
}

void CrocControl::DelayedStart() { canDis = true; }

void CrocControl::frame() {
    if (canDis) sprtimer += engine().time().delta;
    if (sprtimer >= 10.0f) {
        // Stopping and clearing the timer makes this block run once per opening; otherwise the
        // next frame would pass the test again. With delay 2 the jaws open at about 12 seconds,
        // shut at 17 and open again at 27.
        canDis = false;
        sprtimer = 0;
        if (s_Rend) s_Rend->show(sprite_CrocTeeth);
        switchObject(dieObject, true);
        schedule(&CrocControl::resetSpr, 5.0f);
    }
}

void CrocControl::resetSpr() {
    canDis = true;
    if (s_Rend) s_Rend->show(sprite_Croc);
    switchObject(dieObject, false);
}

void CrocControl::describe(Describe<CrocControl>& d) {
    d.name("CrocControl")
        .summary("A crocodile whose jaws open, deadly, for five seconds in every fifteen")
        .setting("sprite_Croc", &CrocControl::sprite_Croc)
        .setting("sprite_CrocTeeth", &CrocControl::sprite_CrocTeeth)
        .setting("delay", &CrocControl::delay)
        .setting("dieObject", &CrocControl::dieObject)
        .operation("DelayedStart", &CrocControl::DelayedStart)
        .operation("resetSpr", &CrocControl::resetSpr);
}

}  // namespace hop
