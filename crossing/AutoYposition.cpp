/*
 * Finds two tagged reference objects, divides the height between them into equal rows and moves
 * its object to the chosen one. FindLowerRef must run before setUp, because setUp needs both the
 * lower reference and the row height it works out.
 */
#include "crossing/AutoYposition.h"

#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

// setUp runs twice, at 0.1 s and 0.11 s, both after the references are found; the second
// request carries the same target and is dropped.
void AutoYposition::start() {
    schedule(&AutoYposition::setUp, 0.1f);
    schedule(&AutoYposition::FindLowerRef, 0.01f);
}

void AutoYposition::FindLowerRef() {
    lowerReference = engine().findFirstByTag("BottomReference");
    upperReference = engine().findFirstByTag("TopReference");
    // Twelve gaps separate rows 0 to 12. With references at y -6 and 6 a gap is 1, so row 3 with
    // yOff 0.5 lands at -2.5.
    ySeperation = (positionOf(upperReference).y - positionOf(lowerReference).y) / 12;
    schedule(&AutoYposition::setUp, 0.1f);
}

void AutoYposition::setUp() {
    // Without a bottom reference the object stays where it was placed.
    if (!lowerReference) return;
    const float y = lowerReference->position().y + ySeperation * static_cast<float>(Wh_Row) + yOff;
    engine().tweens().moveTo(object(), {{"y", y}, {"time", 0}, {"easetype", "linear"}});
}

void AutoYposition::describe(Describe<AutoYposition>& d) {
    d.name("AutoYposition")
        .summary("Puts its object on a row of the stage's grid")
        .setting("Wh_Row", &AutoYposition::Wh_Row)
        .setting("yOff", &AutoYposition::yOff)
        .setting("lowerReference", &AutoYposition::lowerReference)
        .setting("upperReference", &AutoYposition::upperReference)
        .operation("FindLowerRef", &AutoYposition::FindLowerRef)
        .operation("setUp", &AutoYposition::setUp);
}

}  // namespace hop
