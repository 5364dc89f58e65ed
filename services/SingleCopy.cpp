/*
 * Looks through the objects sharing the waking object's tag and destroys the waking one if another
 * is already kept across scenes.
 */
#include "services/SingleCopy.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

void SingleCopy::wake() {
    SceneObject& self = object();
    if (self.tag().empty()) return;
    for (SceneObject* other : engine().findAllByTag(self.tag())) {
        // The search can return this object too, so it must not count itself.
        if (other != &self && other->keptAcrossScenes()) {
            engine().destroy(self);
            return;
        }
    }
}

void SingleCopy::describe(Describe<SingleCopy>& d) {
    d.name("SingleCopy").summary(
        "Removes its object as it wakes when an older object with the same tag is kept across scenes; put it first");
}

}  // namespace hop
