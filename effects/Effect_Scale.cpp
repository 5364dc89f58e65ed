/*
 * Sets a scale tween going at start, with one amount for both x and y.
 */
#include "effects/Effect_Scale.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void Effect_Scale::start() {
    engine().tweens().scaleTo(object(), {{"x", scaleAmount}, {"y", scaleAmount}, {"time", time}, {"easetype", "linear"}});
    // The removal uses the same time as the tween, so the object goes as it reaches its final
    // size.
    if (shouldDestroy) engine().destroy(object(), time);
}

void Effect_Scale::describe(Describe<Effect_Scale>& d) {
    d.name("Effect_Scale")
        .setting("time", &Effect_Scale::time)
        .setting("scaleAmount", &Effect_Scale::scaleAmount)
        .setting("shouldDestroy", &Effect_Scale::shouldDestroy);
}

}  // namespace hop
