/*
 * Creates one dot per frame at the object's position, gives it a random opacity, colour and fade
 * time, and books its removal. The dot then needs no more care from here, as the tween service
 * fades it and the engine destroys it.
 */
#include "effects/TrailEffect.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void TrailEffect::frame() {
    SceneObject* dot = engine().create(Tmpl_TrailObject, object().position());
    thisTrailObject = dot;
    // When no dot was made there is nothing to tint, fade or remove, so the frame is skipped.
    if (!dot) return;
    Random& random = engine().random();
    TweenService& tweens = engine().tweens();

    randomInitialOpaqueAmount = random.floatRange(0.05f, 1.0f);
    tweens.fadeTo(*dot, {{"a", randomInitialOpaqueAmount}, {"easetype", "linear"}});
    // Each kind of shot overrides the one before; with no kind set the last fade time stays.
    if (isPlayerFire) fadeTime = random.floatRange(0.1f, 0.75f);
    if (isUFOFire) fadeTime = random.floatRange(0.1f, 0.25f);
    if (isAlienFire) fadeTime = random.floatRange(0.05f, 0.15f);
    tweens.fadeTo(*dot, {{"a", 0}, {"time", fadeTime}, {"easetype", "linear"}});

    randomColorSelector = random.intRange(0, 3);
    // The selector indexes this array directly, so the range drawn above must match its three
    // entries.
    const Color choices[] = {color0, color1, color2};
    thisColor = choices[randomColorSelector];
    // The extra millisecond lets the fade finish before the dot goes.
    engine().destroy(*dot, fadeTime + 0.001f);
    if (auto* sprite = dot->get<Sprite>()) sprite->color = thisColor;
}

void TrailEffect::describe(Describe<TrailEffect>& d) {
    d.name("TrailEffect")
        .setting("Tmpl_TrailObject", &TrailEffect::Tmpl_TrailObject)
        .setting("color0", &TrailEffect::color0)
        .setting("color1", &TrailEffect::color1)
        .setting("color2", &TrailEffect::color2)
        .setting("isPlayerFire", &TrailEffect::isPlayerFire)
        .setting("isUFOFire", &TrailEffect::isUFOFire)
        .setting("isAlienFire", &TrailEffect::isAlienFire);
}

}  // namespace hop
