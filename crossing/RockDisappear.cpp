/*
 * Repeats one round of shrinking and growing, driven by a timer and a busy flag. frame counts only
 * between rounds and then calls beginPattern, which sends tweens and scheduled calls that share
 * one starting moment, so their times must be kept in step by hand. RestartPattern ends the round
 * and lets the counting begin again.
 */
#include "crossing/RockDisappear.h"

#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

// Keeps the deadly object off until the first round reaches showDeathThing.
void RockDisappear::start() { switchObject(deathThing, false); }

void RockDisappear::frame() {
    if (!isSrking) tmr += engine().time().delta;
    // Both limits must be passed: a delay of 3 still waits for 5 seconds, a delay of 8 waits for
    // 8.
    if (tmr > 5.0f && !isSrking && tmr > delay) beginPattern();
}

// Every step is sent now, with its delay. A delayed scale-by multiplies the scale the rock
// has when it begins, so the shrink is 0.75, then half of that, then nothing; the growth
// sets absolute scales.
void RockDisappear::beginPattern() {
    // Stops the timer and keeps the next frame from starting a second round on top of this one.
    isSrking = true;
    TweenService& tweens = engine().tweens();
    SceneObject* rock = mainRock.get();
    // From the grown size of 0.2 by 0.14 this gives 0.15 by 0.105, then 0.075 by 0.0525 after two
    // seconds.
    if (rock) tweens.scaleBy(*rock, {{"x", 0.75f}, {"y", 0.75f}, {"time", 0}, {"easetype", "linear"}});
    if (rock) tweens.scaleBy(*rock, {{"x", 0.5f}, {"y", 0.5f}, {"time", 0}, {"easetype", "linear"}, {"delay", 2}});
    if (rock) tweens.scaleBy(*rock, {{"x", 0}, {"y", 0}, {"time", 0}, {"easetype", "linear"}, {"delay", 4}});
    schedule(&RockDisappear::showDeathThing, 4.0f);
    if (rock) tweens.scaleTo(*rock, {{"x", 0.1f}, {"y", 0.07f}, {"time", 0}, {"easetype", "linear"}, {"delay", 11}});
    schedule(&RockDisappear::turnOffDeathThing, 11.0f);
    if (rock) tweens.scaleTo(*rock, {{"x", 0.15f}, {"y", 0.11f}, {"time", 0}, {"easetype", "linear"}, {"delay", 13}});
    if (rock) tweens.scaleTo(*rock, {{"x", 0.2f}, {"y", 0.14f}, {"time", 0}, {"easetype", "linear"}, {"delay", 15}});
    schedule(&RockDisappear::RestartPattern, 20.0f);
}

void RockDisappear::showDeathThing() { switchObject(deathThing, true); }

void RockDisappear::turnOffDeathThing() { switchObject(deathThing, false); }

// Runs five seconds after the last growth step, so the rock already stands at full size when the
// timer restarts.
void RockDisappear::RestartPattern() {
    isSrking = false;
    tmr = 0;
}

void RockDisappear::describe(Describe<RockDisappear>& d) {
    d.name("RockDisappear")
        .summary("A rock that shrinks away, leaves a deadly object for 7 seconds, and grows back")
        .setting("mainRock", &RockDisappear::mainRock)
        .setting("deathThing", &RockDisappear::deathThing)
        .setting("delay", &RockDisappear::delay)
        .operation("showDeathThing", &RockDisappear::showDeathThing)
        .operation("turnOffDeathThing", &RockDisappear::turnOffDeathThing)
        .operation("RestartPattern", &RockDisappear::RestartPattern);
}

}  // namespace hop
