/*
 * Leaves the slide to the tween service, so no work is needed per frame.
 */
#include "effects/AutoMove.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void AutoMove::start() {
    engine().tweens().moveBy(object(), {{"x", xMov}, {"y", yMov}, {"time", time}, {"easetype", "linear"}, {"delay", delay}});
    // The sound is timed apart from the tween and matches it only because both get the same delay;
    // change one and they drift apart.
    schedule(&AutoMove::playSFX, delay);
}

void AutoMove::playSFX() { engine().create(SFX_WhooshEffect); }

void AutoMove::describe(Describe<AutoMove>& d) {
    d.name("AutoMove")
        .setting("delay", &AutoMove::delay)
        .setting("xMov", &AutoMove::xMov)
        .setting("yMov", &AutoMove::yMov)
        .setting("time", &AutoMove::time)
        .setting("SFX_WhooshEffect", &AutoMove::SFX_WhooshEffect)
        .operation("playSFX", &AutoMove::playSFX);
}

}  // namespace hop
