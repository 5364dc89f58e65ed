/*
 * Passes one linear move to the tween service at the start and does nothing per frame. The offset
 * is relative to where the object then stands, not a place in the scene.
 */
#include "effects/My_AutoMve.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void My_AutoMve::start() {
    // With pingPong the object comes back over the same path; without it, it stays at the offset.
    if (Loope) {
        engine().tweens().moveBy(object(), {{"x", XmveAmnt}, {"y", YmveAmnt}, {"time", tme}, {"easetype", "linear"},
                                            {"looptype", "pingPong"}, {"delay", dly}});
    } else {
        engine().tweens().moveBy(object(), {{"x", XmveAmnt}, {"y", YmveAmnt}, {"time", tme}, {"easetype", "linear"},
                                            {"delay", dly}});
    }
}

void My_AutoMve::describe(Describe<My_AutoMve>& d) {
    d.name("My_AutoMve")
        .setting("XmveAmnt", &My_AutoMve::XmveAmnt)
        .setting("YmveAmnt", &My_AutoMve::YmveAmnt)
        .setting("Loope", &My_AutoMve::Loope)
        .setting("tme", &My_AutoMve::tme)
        .setting("dly", &My_AutoMve::dly);
}

}  // namespace hop
