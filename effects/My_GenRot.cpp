/*
 * Draws its random values once, at the start, then leaves the swing to a looping tween; scene data
 * can set none of them.
 */
#include "effects/My_GenRot.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void My_GenRot::start() {
    Random& random = engine().random();
    rotAmnt = random.floatRange(0.1f, 1.0f);
    tme = static_cast<float>(random.intRange(20, 30));
    rndDire = random.intRange(0, 2);
    rndFad = random.floatRange(0.2f, 0.6f);
    // A fade of zero seconds puts the opacity in place without a visible glide.
    engine().tweens().fadeTo(object(), {{"a", rndFad}, {"time", 0}, {"easetype", "linear"}});
    const float turns = rndDire == 0 ? rotAmnt : -rotAmnt;
    engine().tweens().rotateBy(object(), {{"z", turns}, {"time", tme}, {"looptype", "pingPong"}, {"easetype", "linear"}});
}

void My_GenRot::describe(Describe<My_GenRot>& d) { d.name("My_GenRot"); }

}  // namespace hop
