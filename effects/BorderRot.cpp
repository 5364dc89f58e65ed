/*
 * Starts one tween and leaves the rest to it; BrdrRot inherits this start unchanged.
 */
#include "effects/BorderRot.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void BorderRot::start() {
    // The amount counts full turns, not degrees.
    engine().tweens().rotateBy(object(), {{"y", 15}, {"time", 5}, {"easetype", "easeOutCirc"}});
}

void BorderRot::describe(Describe<BorderRot>& d) { d.name("BorderRot"); }
void BrdrRot::describe(Describe<BrdrRot>& d) { d.name("BrdrRot"); }

}  // namespace hop
