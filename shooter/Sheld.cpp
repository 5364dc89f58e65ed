#include "shooter/Sheld.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "shooter/Plyer_Contrl.h"

namespace hop {

void Sheld::wake() {
    seenFrame = engine().time().frame;
    if (!isSWsheld) {
        // It stops alien shots until it is removed, through the whole fade.
        engine().tweens().fadeTo(object(), {{"a", 0}, {"time", 1}, {"delay", 2}, {"easetype", "linear"}});
        engine().destroy(object(), 3);
        return;
    }
    startLife();
}

void Sheld::startLife() {
    TweenService& tweens = engine().tweens();
    tweens.fadeTo(object(), {{"a", 1}, {"time", 0}, {"easetype", "linear"}});
    scheduleSwitchOff(11.1f);
    tweens.fadeTo(object(), {{"a", 0.8f}, {"time", 1}, {"delay", 10}, {"easetype", "linear"}});
}

// The wake step runs only at the first switch-on. Switched on again later (after its life ran
// out, or after the stage manager switched off a shield that was on as the scene loaded), the
// special-weapon shield starts a fresh life here; the switch-offs of its earlier lives are
// left to run out unheeded. A shield pickup that this step takes refreshes the look and adds a
// switch-off 11 s on, while the earlier one of the same life still comes first.
void Sheld::frame() {
    const uint64_t now = engine().time().frame;
    const bool newlyOn = switchedOffSinceSeen || now > seenFrame + 1;
    seenFrame = now;
    switchedOffSinceSeen = false;
    if (newlyOn && isSWsheld) {
        staleSwitchOffs = pendingSwitchOffs;
        startLife();
    }
    if (Plyer_Contrl::SW_SH_Trigger) {
        Plyer_Contrl::SW_SH_Trigger = false;
        engine().tweens().fadeTo(object(), {{"a", 1}, {"time", 0.1f}, {"easetype", "linear"}});
        scheduleSwitchOff(11.0f);
    }
}

void Sheld::scheduleSwitchOff(float delaySeconds) {
    ++pendingSwitchOffs;
    schedule(&Sheld::SetInactive, delaySeconds);
}

void Sheld::SetInactive() {
    if (pendingSwitchOffs > 0) --pendingSwitchOffs;
    if (staleSwitchOffs > 0) {
        --staleSwitchOffs;
        return;
    }
    object().setActive(false);
    switchedOffSinceSeen = true;
}

void Sheld::describe(Describe<Sheld>& d) {
    d.name("Sheld")
        .summary("A shield's life and look: a temporary one for 3 s, the special-weapon one for 11.1 s a switch-on")
        .setting("isSWsheld", &Sheld::isSWsheld)
        .operation("SetInactive", &Sheld::SetInactive);
}

}  // namespace hop
