#include "effects/NewTrale.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

// A piece drops only once the time since the last one is strictly more than the interval.
void NewTrale::frame() {
    tmr += engine().time().delta;
    if (tmr > Inter) {
        engine().create(pref_Trale, object().position());
        tmr = 0;
    }
}

void NewTrale::describe(Describe<NewTrale>& d) {
    d.name("NewTrale").setting("pref_Trale", &NewTrale::pref_Trale).setting("Inter", &NewTrale::Inter);
}

}  // namespace hop
