/*
 * Runs a turtle through two timers and a chain of scheduled steps. While it is up, frame()
 * alternates the swim pictures and, once DelayedStart() has run, counts towards the next dive. The
 * dive is a chain in which each step shows its picture and schedules the next, down to
 * totalDisappear() and back up to firstStageReappear(). isDisappNow is the link between the two:
 * it holds both the swimming and the dive count from the start of the chain until its last step.
 */
#include "crossing/turtControl.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

namespace hop {

void turtControl::start() {
    s_Rend = object().get<Sprite>();
    switchObject(dieObject, false);
    // The delay shifts the whole cycle, so turtles with different delays dive at different times.
    // With a delay of 3, the count passes 12 at about 15 seconds, the first dive picture comes at
    // about 16 and the deadly object at about 20.
    schedule(&turtControl::DelayedStart, delay);
}

void turtControl::DelayedStart() { canDis = true; }

void turtControl::show(const SpriteRef& picture) {
    if (s_Rend) s_Rend->show(picture);
}

// The swim timer keeps growing through a dive, so the first frame after the turtle is back
// up swaps its last dive frame for the first swim frame at once.
void turtControl::frame() {
    const float dt = engine().time().delta;
    sprtimer += dt;
    if (sprtimer >= 1.0f && !isDisappNow) {
        sprtimer = 0;
        // The picture now shown decides the next one, so no separate index is kept; anything other
        // than the first swim frame, a dive picture included, leads to the first swim frame.
        if (s_Rend && s_Rend->sprite == sprite_NormalSwim0)
            show(sprite_NormalSwim1);
        else
            show(sprite_NormalSwim0);
    }
    if (!isDisappNow && canDis) disappTmr += dt;
    if (disappTmr > 12.0f) {
        isDisappNow = true;
        // This test does not look at isDisappNow, so the timer must go back to zero here;
        // otherwise every following frame would start another chain of steps.
        disappTmr = 0;
        schedule(&turtControl::firstStageDisappear, 1.0f);
    }
}

void turtControl::firstStageDisappear() {
    show(sprite_Dis0);
    schedule(&turtControl::secondStageDisappear, 1.0f);
}

void turtControl::secondStageDisappear() {
    show(sprite_Dis1);
    schedule(&turtControl::thirdStageDisappear, 1.0f);
}

void turtControl::thirdStageDisappear() {
    show(sprite_Dis2);
    schedule(&turtControl::fourthStageDisappear, 1.0f);
}

void turtControl::fourthStageDisappear() {
    show(sprite_Dis3);
    schedule(&turtControl::totalDisappear, 1.0f);
}

void turtControl::totalDisappear() {
    if (s_Rend) s_Rend->visible = false;
    // The deadly object comes on only now that the turtle is hidden; through the four sinking
    // pictures it is still off.
    switchObject(dieObject, true);
    schedule(&turtControl::fourthStageReappear, 5.0f);
}

void turtControl::fourthStageReappear() {
    // It goes off in the same step that makes the turtle visible again, so the rising pictures are
    // shown without it.
    switchObject(dieObject, false);
    if (s_Rend) s_Rend->visible = true;
    show(sprite_Dis3);
    schedule(&turtControl::thirdStageReappear, 1.0f);
}

void turtControl::thirdStageReappear() {
    show(sprite_Dis2);
    schedule(&turtControl::secondStageReappear, 1.0f);
}

void turtControl::secondStageReappear() {
    show(sprite_Dis1);
    schedule(&turtControl::firstStageReappear, 1.0f);
}

void turtControl::firstStageReappear() {
    show(sprite_Dis0);
    // Ends the dive: from here the swim pictures and the 12-second count run again, with the count
    // starting from zero.
    isDisappNow = false;
}

void turtControl::describe(Describe<turtControl>& d) {
    d.name("turtControl")
        .summary("A turtle that swims, dives out of sight with a deadly object on, and comes back")
        .setting("sprite_NormalSwim0", &turtControl::sprite_NormalSwim0)
        .setting("sprite_NormalSwim1", &turtControl::sprite_NormalSwim1)
        .setting("sprite_Dis0", &turtControl::sprite_Dis0)
        .setting("sprite_Dis1", &turtControl::sprite_Dis1)
        .setting("sprite_Dis2", &turtControl::sprite_Dis2)
        .setting("sprite_Dis3", &turtControl::sprite_Dis3)
        .setting("delay", &turtControl::delay)
        .setting("dieObject", &turtControl::dieObject)
        .operation("DelayedStart", &turtControl::DelayedStart)
        .operation("firstStageDisappear", &turtControl::firstStageDisappear)
        .operation("secondStageDisappear", &turtControl::secondStageDisappear)
        .operation("thirdStageDisappear", &turtControl::thirdStageDisappear)
        .operation("fourthStageDisappear", &turtControl::fourthStageDisappear)
        .operation("totalDisappear", &turtControl::totalDisappear)
        .operation("fourthStageReappear", &turtControl::fourthStageReappear)
        .operation("thirdStageReappear", &turtControl::thirdStageReappear)
        .operation("secondStageReappear", &turtControl::secondStageReappear)
        .operation("firstStageReappear", &turtControl::firstStageReappear);
}

}  // namespace hop
