/*
 * Moves the light in an endless loop of draw, travel and wait. movement() starts a tween and
 * schedules moveAgain(), which only raises callMovement; the next frame() lowers the flag and
 * calls movement() again.
 */
#include "effects/BG_LightManager.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void BG_LightManager::start() {
    for (const ObjectRef& p : {position0, position1, position2, position3, position4, position5}) positions.push_back(p);
    movement();
}

void BG_LightManager::frame() {
    if (!callMovement) return;
    callMovement = false;
    movement();
}

// Entries given in the scene data come first, so the draw picks among the first six entries.
void BG_LightManager::movement() {
    Random& random = engine().random();
    // The upper bound is left out of the draw, so this gives 0 to 5. The same point can come up
    // twice running, and the light then stays where it is for that turn.
    randomMovementPosition = random.intRange(0, 6);
    randomMovementTimer = static_cast<float>(random.intRange(3, 8));
    const size_t index = static_cast<size_t>(randomMovementPosition);
    // A missing or unset point skips only the travel; the next turn is still scheduled below, so
    // the loop goes on.
    if (index < positions.size() && positions[index]) {
        engine().tweens().moveTo(object(), {{"position", positions[index]->position()},
                                            {"time", randomMovementTimer}, {"easetype", "linear"}});
    }
    const float rest = static_cast<float>(random.intRange(0, 4));
    // Travel and rest are added so that a new move starts after the last one ends: 5 seconds of
    // travel and 2 of rest make 7.
    schedule(&BG_LightManager::moveAgain, randomMovementTimer + rest);
}

void BG_LightManager::moveAgain() { callMovement = true; }

void BG_LightManager::describe(Describe<BG_LightManager>& d) {
    d.name("BG_LightManager")
        .setting("positions", &BG_LightManager::positions)
        .setting("position0", &BG_LightManager::position0)
        .setting("position1", &BG_LightManager::position1)
        .setting("position2", &BG_LightManager::position2)
        .setting("position3", &BG_LightManager::position3)
        .setting("position4", &BG_LightManager::position4)
        .setting("position5", &BG_LightManager::position5)
        .operation("moveAgain", &BG_LightManager::moveAgain);
}

}  // namespace hop
