/*
 * Counts play time in the frame step and creates one bonus object whenever a drop falls due. The
 * start step draws the first interval; from then on dropIsDue resets tmr and redraws nxtSpn
 * through its reference parameters. SpnBns therefore only chooses and creates.
 */
#include "shooter/BnsPtsMang.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/Time.h"
#include "shooter/AlnWveMan.h"
#include "shooter/DropTimer.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

// The upper bound is excluded, giving 25, 26 or 27. Left at 0, nxtSpn would make the first counted
// frame drop at once.
void BnsPtsMang::start() { nxtSpn = static_cast<float>(engine().random().intRange(25, 28)); }

// With play halted or five aliens or fewer left, the timer stands where it is.
void BnsPtsMang::frame() {
    if (!Inv_AppManager::inPly || AlnWveMan::AlnCnt <= 5) return;
    if (dropIsDue(tmr, nxtSpn, engine().time().delta, engine().random())) SpnBns();
}

// The spawn point is drawn before the template.
void BnsPtsMang::SpnBns() {
    Random& random = engine().random();
    // Draws 0 to 3, matching the four entries of points below; a wider range would index past the
    // array.
    rndomSpn = random.intRange(0, 4);
    rndomBns = random.intRange(0, 2);
    thsBns = rndomBns == 1 ? Prf_Bns1 : Prf_Bns0;
    const ObjectRef* points[] = {&SpnPs0, &SpnPs1, &SpnPs2, &SpnPs3};
    thsSpnPs = *points[rndomSpn];
    engine().create(thsBns, positionOf(thsSpnPs));
}

void BnsPtsMang::describe(Describe<BnsPtsMang>& d) {
    d.name("BnsPtsMang")
        .summary("Drops bonus-point objects every 20 s of play while more than five aliens are alive")
        .setting("Prf_Bns0", &BnsPtsMang::Prf_Bns0)
        .setting("Prf_Bns1", &BnsPtsMang::Prf_Bns1)
        .setting("SpnPs0", &BnsPtsMang::SpnPs0)
        .setting("SpnPs1", &BnsPtsMang::SpnPs1)
        .setting("SpnPs2", &BnsPtsMang::SpnPs2)
        .setting("SpnPs3", &BnsPtsMang::SpnPs3);
}

}  // namespace hop
