/*
 * Blends the object's colour anew each frame from the colour saved at start, not from the last
 * result, so the swing does not drift. The blend factor comes from the game clock, so objects with
 * equal lerpSpeed keep the same phase whenever they were created.
 */
#include "effects/ColorChange.h"

#include "effects/ColorSwing.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

Color* ColorChange::target() const {
    if (isUI) {
        auto* image = object().get<Image>();
        return image ? &image->color : nullptr;
    }
    auto* sprite = object().get<Sprite>();
    return sprite ? &sprite->color : nullptr;
}

void ColorChange::start() {
    if (Color* c = target()) InitialColor = *c;
}

void ColorChange::frame() {
    Color* c = target();
    if (!c) return;
    *c = lerp(InitialColor, ActiveColor, pingPongFactor(engine().time().now, lerpSpeed));
}

void ColorChange::describe(Describe<ColorChange>& d) {
    d.name("ColorChange")
        .setting("ActiveColor", &ColorChange::ActiveColor)
        .setting("lerpSpeed", &ColorChange::lerpSpeed)
        .setting("isUI", &ColorChange::isUI);
}

}  // namespace hop
