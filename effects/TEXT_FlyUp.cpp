/*
 * Starts a fade and a move together and leaves both to the tween service. The move ends after 1.5
 * seconds, so the text hangs still for the last half second of its fade.
 */
#include "effects/TEXT_FlyUp.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void TEXT_FlyUp::start() {
    TweenService& tweens = engine().tweens();
    tweens.fadeTo(object(), {{"a", 0}, {"time", 2.0}, {"easetype", "linear"}});
    if (flyUp) tweens.moveBy(object(), {{"y", 2}, {"time", 1.5}, {"easetype", "linear"}});
    if (flyDown) tweens.moveBy(object(), {{"y", -2}, {"time", 1.5}, {"easetype", "linear"}});
    // The diagonal drift applies only when neither flag is set.
    if (!flyUp && !flyDown) tweens.moveBy(object(), {{"x", -1.5}, {"y", 1.5}, {"time", 1.5}, {"easetype", "linear"}});
}

void TEXT_FlyUp::describe(Describe<TEXT_FlyUp>& d) {
    d.name("TEXT_FlyUp").setting("flyUp", &TEXT_FlyUp::flyUp).setting("flyDown", &TEXT_FlyUp::flyDown);
}

}  // namespace hop
