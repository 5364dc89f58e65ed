/*
 * Sets up the object's whole life in start: the tweens begin at once, and the later push and the
 * removal are booked, so no per-frame code is needed. The ring, its effect and the body may each
 * be absent, and the step that needs one is then skipped.
 */
#include "crossing/PointsBonusObjectController.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace hop {

void PointsBonusObjectController::start() {
    TweenService& tweens = engine().tweens();
    rb = object().get<Body>();
    // Twenty turns about the vertical axis, slowing down over eight seconds.
    if (SceneObject* r = ring.get()) tweens.rotateBy(*r, {{"y", 20}, {"time", 8}, {"easetype", "easeOutCubic"}});
    if (SceneObject* effect = ringEffect.get()) {
        // Scaling and fading both loop every 0.5 s, so each pulse starts over in step.
        const int size = isPower ? 2 : 4;
        tweens.scaleTo(*effect, {{"x", size}, {"y", size}, {"time", 0.5f}, {"easetype", "linear"}, {"looptype", "loop"}});
        tweens.fadeTo(*effect, {{"a", 0}, {"time", 0.5f}, {"easetype", "linear"}, {"looptype", "loop"}});
    }
    schedule(&PointsBonusObjectController::LaunchObject, 2.0f);
    schedule(&PointsBonusObjectController::Disappear, 10.0f);
}

// Every direction pushes upwards: 0 and 1 at 45 degrees, 2 and 3 more nearly straight up.
void PointsBonusObjectController::LaunchObject() {
    // Case 2 pushes 0.00375 sideways against 0.00875 up, about 23 degrees from the vertical. A
    // draw outside 0 to 3 would leave the force at zero.
    randomLaunchDirection = engine().random().intRange(0, 4);
    Vec2 force{};
    switch (randomLaunchDirection) {
        case 0: force = {-0.00875f, 0.00875f}; break;
        case 1: force = {0.00875f, 0.00875f}; break;
        case 2: force = {-0.00375f, 0.00875f}; break;
        case 3: force = {0.00375f, 0.00875f}; break;
        default: break;
    }
    if (rb) rb->addForce(force);
}

// The fade and the delayed destroy both take one second and must change together, or the object
// goes half faded or lingers unseen.
void PointsBonusObjectController::Disappear() {
    engine().tweens().fadeTo(object(), {{"a", 0}, {"time", 1.0f}, {"easetype", "linear"}});
    engine().destroy(object(), 1.0f);
}

void PointsBonusObjectController::describe(Describe<PointsBonusObjectController>& d) {
    d.name("PointsBonusObjectController")
        .summary("Animates a bonus-point object, pushes it again and lets it fade away")
        .setting("ring", &PointsBonusObjectController::ring)
        .setting("ringEffect", &PointsBonusObjectController::ringEffect)
        .setting("isPower", &PointsBonusObjectController::isPower)
        .operation("LaunchObject", &PointsBonusObjectController::LaunchObject)
        .operation("Disappear", &PointsBonusObjectController::Disappear);
}

}  // namespace hop
