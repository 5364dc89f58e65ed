/*
 * Adds up frame time and creates one snake whenever more than 20 seconds have gathered, whether or
 * not play is going on. A single draw picks the spawn point and the template together, so each
 * template must drift away from its own side.
 */
#include "crossing/SnakeMan.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

namespace hop {

void SnakeMan::frame() {
    tmr += engine().time().delta;
    if (tmr > 20.0f) {
        tmr = 0;
        randomSpnP = engine().random().intRange(0, 2);
        if (randomSpnP == 0) {
            const Vec3 at = positionOf(SpnP_LH);
            // Keeps the spawn point's x and y but replaces its depth with 90.
            engine().create(tmpl_snakeRight, {at.x, at.y, 90});
        }
        if (randomSpnP == 1) {
            const Vec3 at = positionOf(SpnP_RH);
            engine().create(tmpl_snakeLeft, {at.x, at.y, 90});
        }
    }
}

void SnakeMan::describe(Describe<SnakeMan>& d) {
    d.name("SnakeMan")
        .summary("Sends a snake across the stage every 20 seconds")
        .setting("SpnP_LH", &SnakeMan::SpnP_LH)
        .setting("SpnP_RH", &SnakeMan::SpnP_RH)
        .setting("tmpl_snakeRight", &SnakeMan::tmpl_snakeRight)
        .setting("tmpl_snakeLeft", &SnakeMan::tmpl_snakeLeft);
}

}  // namespace hop
