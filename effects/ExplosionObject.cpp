/*
 * Makes a burst of particles in a single pass at start, with no work per frame. Each turn of the
 * loop draws a template, size, direction, speed and shrink time, then gives the new piece its
 * tweens. The members written in the loop hold only the latest piece's values. With a
 * particleCount of zero or less, only the sound is made.
 */
#include "effects/ExplosionObject.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void ExplosionObject::start() {
    engine().create(SFX_Tmpl);
    Random& random = engine().random();
    TweenService& tweens = engine().tweens();
    // The counter is never reset: a burst happens once per object.
    while (counter < particleCount) {
        // The upper bound is left out, so the draw is 0 or 1 and picks one of the two templates.
        randomParticleSelector = random.intRange(0, 2);
        selectedParticle = randomParticleSelector == 0 ? tmpl_ExplosionParticle0 : tmpl_ExplosionParticle1;
        SceneObject* piece = engine().create(selectedParticle, object().position());
        thisParticle = piece;
        randomSize = random.floatRange(minimumSize, maximumSize);
        xDirection = static_cast<float>(random.intRange(-3, 3));
        yDirection = static_cast<float>(random.intRange(-3, 3));
        movementSpeed = random.floatRange(minimumMovementSpeed, maximumMovementSpeed);
        if (piece) {
            // A time of zero applies the drawn size at once; it must come before the shrink below,
            // which starts from that size.
            tweens.scaleTo(*piece, {{"x", randomSize}, {"y", randomSize}, {"time", 0}, {"easetype", "linear"}});
            // x and y are offsets from the burst point, so a draw of 0 for both leaves the piece
            // shrinking on the spot.
            tweens.moveBy(*piece, {{"x", xDirection}, {"y", yDirection}, {"speed", movementSpeed}, {"easetype", "linear"}});
        }
        // Drawn even when no piece was made, so every turn takes the same number of random draws.
        randomScaleToDisappear = random.floatRange(1.0f, 1.5f);
        if (piece)
            tweens.scaleTo(*piece, {{"x", 0}, {"y", 0}, {"time", randomScaleToDisappear}, {"easetype", "linear"}});
        ++counter;
    }
}

void ExplosionObject::describe(Describe<ExplosionObject>& d) {
    d.name("ExplosionObject")
        .setting("tmpl_ExplosionParticle0", &ExplosionObject::tmpl_ExplosionParticle0)
        .setting("tmpl_ExplosionParticle1", &ExplosionObject::tmpl_ExplosionParticle1)
        .setting("particleCount", &ExplosionObject::particleCount)
        .setting("minimumSize", &ExplosionObject::minimumSize)
        .setting("maximumSize", &ExplosionObject::maximumSize)
        .setting("minimumMovementSpeed", &ExplosionObject::minimumMovementSpeed)
        .setting("maximumMovementSpeed", &ExplosionObject::maximumMovementSpeed)
        .setting("SFX_Tmpl", &ExplosionObject::SFX_Tmpl);
}

}  // namespace hop
