#include "crossing/RiverObjects.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void RiverObjects::start() {
    L_HorizReset = engine().findFirstByTag("L_HorizReset");
    R_HorizReset = engine().findFirstByTag("R_HorizReset");
    rb = object().get<Body>();
    // A force applied once, not an impulse: the body gains force x step / mass in its next
    // step and keeps that velocity from then on.
    if (rb) rb->addForce({left ? -2 * speed : 2 * speed, 0});
}

// The jump moves the object only; its velocity, y and depth stay, and a frog riding it is
// not carried along.
void RiverObjects::frame() {
    if (!L_HorizReset || !R_HorizReset) return;
    if (object().position().x <= L_HorizReset->position().x && left)
        engine().tweens().moveTo(object(), {{"x", R_HorizReset->position().x}, {"time", 0}, {"easetype", "linear"}});
    if (object().position().x >= R_HorizReset->position().x && !left)
        engine().tweens().moveTo(object(), {{"x", L_HorizReset->position().x}, {"time", 0}, {"easetype", "linear"}});
}

void RiverObjects::describe(Describe<RiverObjects>& d) {
    d.name("RiverObjects")
        .summary("Drifts a lane object sideways and wraps it at the stage's edges")
        .setting("speed", &RiverObjects::speed)
        .setting("left", &RiverObjects::left);
}

}  // namespace hop
