/*
 * Hands the tween service one linear shake along x as the behaviour starts and does no work per
 * frame after that.
 */
#include "effects/MyAutoShakeScript.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void MyAutoShakeScript::start() {
    // Only the looptype entry tells the two requests apart, so a change to the shake itself has to
    // be made in both.
    if (loop) {
        engine().tweens().shakePosition(object(), {{"x", Amnt}, {"time", tme}, {"delay", dely}, {"easetype", "linear"},
                                                   {"looptype", "loop"}});
    } else {
        engine().tweens().shakePosition(object(), {{"x", Amnt}, {"time", tme}, {"delay", dely}, {"easetype", "linear"}});
    }
}

void MyAutoShakeScript::describe(Describe<MyAutoShakeScript>& d) {
    d.name("MyAutoShakeScript")
        .setting("tme", &MyAutoShakeScript::tme)
        .setting("Amnt", &MyAutoShakeScript::Amnt)
        .setting("dely", &MyAutoShakeScript::dely)
        .setting("loop", &MyAutoShakeScript::loop);
}

}  // namespace hop
