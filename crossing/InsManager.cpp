/*
 * Gathers frame time and, when a fly is due, draws random targets until one is free. frame resets
 * the selection flag and the timer before it calls spnFly, whose loop ends by setting that flag.
 * Which targets are free is read from the AppManager flags that the frog sets on arrival.
 */
#include "crossing/InsManager.h"

#include "crossing/AppManager.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

namespace hop {

void InsManager::frame() {
    tmr += engine().time().delta;
    if (tmr >= 15 && AppManager::isPlaying) {
        // Still true from the last fly, this flag would end spnFly's loop before its first draw.
        targetSelected = false;
        tmr = 0;
        spnFly();
    }
}

// Draws until the draw lands on a free target. Flies placed earlier stay where they are.
void InsManager::spnFly() {
    const bool* done[] = {&AppManager::target0Done, &AppManager::target1Done, &AppManager::target2Done,
                          &AppManager::target3Done};
    // Without this exit the loop below would never end, as each draw would be refused.
    if (*done[0] && *done[1] && *done[2] && *done[3]) return;
    const ObjectRef* targets[] = {&target0, &target1, &target2, &target3};
    while (!targetSelected) {
        randomTargetSelector = engine().random().intRange(0, 4);
        if (randomTargetSelector < 0 || randomTargetSelector > 3) continue;
        const size_t index = static_cast<size_t>(randomTargetSelector);
        if (*done[index]) continue;
        thisTarget = *targets[index];
        const Vec3 at = positionOf(thisTarget);
        engine().create(tmpl_Fly, at);
        engine().create(Expl_FlyAppear, at);
        targetSelected = true;
    }
}

void InsManager::describe(Describe<InsManager>& d) {
    d.name("InsManager")
        .summary("Places a fly on a free home target every 15 seconds of play")
        .setting("tmpl_Fly", &InsManager::tmpl_Fly)
        .setting("target0", &InsManager::target0)
        .setting("target1", &InsManager::target1)
        .setting("target2", &InsManager::target2)
        .setting("target3", &InsManager::target3)
        .setting("Expl_FlyAppear", &InsManager::Expl_FlyAppear);
}

}  // namespace hop
