#include "shooter/FlyingSaucer.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

// How many aliens are left does not matter here.
void FlyingSaucer::frame() {
    if (!Inv_AppManager::inPly) return;
    tmr += engine().time().delta;
    if (tmr >= 15.0f) {
        tmr = 0;
        rndomSpn = engine().random().intRange(0, 2);
        SpnFlyingSaucer();
    }
}

// Above everything else, at depth 800. The push is a force applied once, not an impulse; a
// saucer still flying keeps going, only the reference moves on to the new one.
void FlyingSaucer::SpnFlyingSaucer() {
    const bool fromLeft = rndomSpn == 0;
    const float x = fromLeft ? positionOf(spn_L).x : positionOf(spn_R).x;
    thisFlyingSaucer = engine().create(prf_FlyingSaucer, {x, positionOf(spn_L).y, 800});
    if (Body* body = rb()) {
        const Vec3 right = object().rightAxis();
        const float push = fromLeft ? sped : -sped;
        body->addForce({right.x * push, right.y * push});
    }
}

Body* FlyingSaucer::rb() const { return findComponent<Body>(thisFlyingSaucer); }

void FlyingSaucer::describe(Describe<FlyingSaucer>& d) {
    d.name("FlyingSaucer")
        .summary("Launches a flying saucer from either side every 15 s of play")
        .setting("spn_L", &FlyingSaucer::spn_L)
        .setting("spn_R", &FlyingSaucer::spn_R)
        .setting("prf_FlyingSaucer", &FlyingSaucer::prf_FlyingSaucer)
        .setting("sped", &FlyingSaucer::sped);
}

}  // namespace hop
