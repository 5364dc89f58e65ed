/*
 * Counts frame time up to a randomly drawn wait, then creates one of five bonus objects at random
 * and pushes it off diagonally. Each launch draws the next wait, so the cycle keeps going for as
 * long as frame() is called.
 */
#include "crossing/ExtraPointsManager.h"

#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

namespace hop {

// The upper bound of intRange is left out, so the first wait is 16 or 17 seconds, shorter than the
// later ones of 22 to 24.
void ExtraPointsManager::start() { randomNxtSpawn = static_cast<float>(engine().random().intRange(16, 18)); }

void ExtraPointsManager::frame() {
    spnTimer += engine().time().delta;
    if (spnTimer > randomNxtSpawn) {
        spnTimer = 0;
        randomNxtSpawn = static_cast<float>(engine().random().intRange(22, 25));
        SpawnNow();
    }
}

void ExtraPointsManager::SpawnNow() {
    Random& random = engine().random();
    randomObject = random.intRange(0, 5);
    const TemplateRef* kinds[] = {&Tmpl_ExtraPoints10, &Tmpl_ExtraPoints20, &Tmpl_ExtraPoints30,
                                  &Tmpl_ExtraPoints40, &Tmpl_ExtraPoints50};
    // The range test guards the array; an index outside 0 to 4 would give an empty template.
    thisObject = randomObject >= 0 && randomObject < 5 ? *kinds[randomObject] : TemplateRef{};
    const Vec3 from = positionOf(spnPosition);
    // Only x and y follow the spawn point; the depth is fixed.
    thisBnsObject = engine().create(thisObject, {from.x, from.y, 88});
    Body* rb = findComponent<Body>(thisBnsObject);

    randomLanchDirection = random.intRange(0, 4);
    // The same push on both axes gives a 45 degree launch. With launchSpeed 3 each axis gets 6, a
    // total force of about 8.5.
    const float push = 2 * launchSpeed;
    Vec2 force{};
    switch (randomLanchDirection) {
        case 0: force = {-push, push}; break;   // up and left
        case 1: force = {push, push}; break;    // up and right
        case 2: force = {-push, -push}; break;  // down and left
        case 3: force = {push, -push}; break;   // down and right
        default: break;
    }
    // An object without a Body is still created but gets no push.
    if (rb) rb->addForce(force);
}

void ExtraPointsManager::describe(Describe<ExtraPointsManager>& d) {
    d.name("ExtraPointsManager")
        .summary("Launches a bonus-point object every 22 to 24 seconds")
        .setting("spnPosition", &ExtraPointsManager::spnPosition)
        .setting("launchSpeed", &ExtraPointsManager::launchSpeed)
        .setting("Tmpl_ExtraPoints10", &ExtraPointsManager::Tmpl_ExtraPoints10)
        .setting("Tmpl_ExtraPoints20", &ExtraPointsManager::Tmpl_ExtraPoints20)
        .setting("Tmpl_ExtraPoints30", &ExtraPointsManager::Tmpl_ExtraPoints30)
        .setting("Tmpl_ExtraPoints40", &ExtraPointsManager::Tmpl_ExtraPoints40)
        .setting("Tmpl_ExtraPoints50", &ExtraPointsManager::Tmpl_ExtraPoints50);
}

}  // namespace hop
