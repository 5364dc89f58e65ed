/*
 * Each alien runs its own picture and shot timers, but takes its pace from the static speed and
 * delay that AlnWveMan publishes. Contacts flow the other way: an alien raises the wave's shared
 * turn flags, which AlnWveMan acts on in its own frame, or clears inPly to stop play.
 */
#include "shooter/AlienAnimate.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "shooter/AlnWveMan.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

void AlienAnimate::start() {
    sptren = object().get<Sprite>();
    if (sptren) sptren->color = {1, 0.92156863f, 0.015686275f, 1};  // the wave's yellow
    // Until this runs nxtFreTme is 0, so any earlier frame of play would fire at once.
    schedule(&AlienAnimate::FstFreSetup, 3.5f);
    tmr_AlnFre = 0;
}

// The pictures flip whether or not play runs; firing waits for play.
void AlienAnimate::frame() {
    const float dt = engine().time().delta;
    sptCge_Tmr += dt;
    if (isTitAln) {
        if (sptCge_Tmr >= 1) {
            sptCge_Tmr = 0;
            chgSprit();
        }
        return;
    }
    // A wave speed of 2 flips the picture every 5 s, and a speed of 10 every second. The zero test
    // avoids a division by zero and leaves the picture still.
    if (AlnWveMan::St_WveSpd != 0 && sptCge_Tmr >= 10 / AlnWveMan::St_WveSpd) {
        sptCge_Tmr = 0;
        chgSprit();
    }
    if (!Inv_AppManager::inPly) return;
    tmr_AlnFre += dt;
    if (tmr_AlnFre > nxtFreTme) {
        tmr_AlnFre = 0;
        // A fresh delay is drawn after each shot, so a St_FreSped of 4 gives waits between 0 and 4
        // s.
        nxtFreTme = engine().random().floatRange(0, AlnWveMan::St_FreSped);
        FreNow();
    }
}

void AlienAnimate::chgSprit() {
    if (!sptren) return;
    // Any picture other than Al_Img counts as the second one and is replaced by Al_Img.
    sptren->show(sptren->sprite == Al_Img ? st_Img : Al_Img);
}

void AlienAnimate::FstFreSetup() { nxtFreTme = engine().random().floatRange(0, AlnWveMan::St_FreSped); }

// A small push down the alien's own axis; the shot's body (mass, gravity) does the rest.
void AlienAnimate::FreNow() {
    const Vec3 at = object().position();
    SceneObject* shot = engine().create(prf_AlnFre, {at.x, at.y - 0.25f, at.z});
    thisAlnFre = shot;
    rb_AlnFre = shot ? shot->get<Body>() : nullptr;
    const float r = engine().random().floatRange(0.003f, 0.009f);
    const Vec3 up = object().upAxis();
    // The push is skipped when the shot was not created or has no Body.
    if (rb_AlnFre) rb_AlnFre->addForce({up.x * -r, up.y * -r});
}

// The left edge turns the wave even while it is turning already; the right edge only when it
// is not.
void AlienAnimate::onTriggerContact(const Contact& contact) {
    const SceneObject& other = contact.other;
    if (other.hasTag("L_HorizReset")) {
        AlnWveMan::cgeDirec = true;
        AlnWveMan::isMveDn = true;
    } else if (other.hasTag("R_HorizReset")) {
        // Several aliens can touch the right marker during one turn. Each request handled reverses
        // the march, so a second one would send the wave back into the edge; later touches are
        // ignored until both flags are clear.
        if (!AlnWveMan::cgeDirec && !AlnWveMan::isMveDn) {
            AlnWveMan::cgeDirec = true;
            AlnWveMan::isMveDn = true;
        }
    }
    if (other.hasTag("Bse")) Inv_AppManager::inPly = false;
}

void AlienAnimate::onCollisionContact(const Contact& contact) {
    if (contact.other.hasTag("Player")) Inv_AppManager::inPly = false;
}

void AlienAnimate::describe(Describe<AlienAnimate>& d) {
    d.name("AlienAnimate")
        .summary("One alien: picture flips, its shots, the wave's turns, and halting play at a base or the cannon")
        .setting("st_Img", &AlienAnimate::st_Img)
        .setting("Al_Img", &AlienAnimate::Al_Img)
        .setting("prf_AlnFre", &AlienAnimate::prf_AlnFre)
        .setting("isTitAln", &AlienAnimate::isTitAln)
        .reactsToContactWith({"L_HorizReset", "R_HorizReset", "Bse", "Player"})
        .operation("chgSprit", &AlienAnimate::chgSprit)
        .operation("FstFreSetup", &AlienAnimate::FstFreSetup)
        .operation("FreNow", &AlienAnimate::FreNow);
}

}  // namespace hop
