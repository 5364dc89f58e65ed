/*
 * Moves each base once, in the start step, so a marker that moves later does not take its base
 * along.
 */
#include "shooter/BseManager.h"

#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

#include <utility>

namespace hop {

// Depth 0 whatever depth the base or its marker has in the scene.
void BseManager::start() {
    // Each row ties a base to its own marker; the pointers avoid copying the references.
    const std::pair<const ObjectRef*, const ObjectRef*> bases[] = {
        {&Bse0, &Posit0}, {&Bse1, &Posit1}, {&Bse2, &Posit2}};
    for (const auto& [base, marker] : bases) {
        SceneObject* root = base->get();
        // A base that is not there is passed over, and the remaining rows are still placed. A
        // marker at x 2.0 puts its base at 1.9.
        if (!root) continue;
        const Vec3 at = positionOf(*marker);
        root->setPosition({at.x - 0.1f, at.y, 0});
    }
}

void BseManager::describe(Describe<BseManager>& d) {
    d.name("BseManager")
        .summary("Places the three bases at their markers as the stage starts")
        .setting("Posit0", &BseManager::Posit0)
        .setting("Posit1", &BseManager::Posit1)
        .setting("Posit2", &BseManager::Posit2)
        .setting("Bse0", &BseManager::Bse0)
        .setting("Bse1", &BseManager::Bse1)
        .setting("Bse2", &BseManager::Bse2);
}

}  // namespace hop
