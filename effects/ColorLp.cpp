#include "effects/ColorLp.h"

#include "effects/ColorSwing.h"
#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace hop {

void ColorLp::start() { schedule(&ColorLp::Staart, dly); }

void ColorLp::Staart() { cnLrp = true; }

void ColorLp::frame() {
    if (!cnLrp) return;
    if (isNotUI) {
        if (auto* sprite = object().get<Sprite>()) sprite->color = lerpedColor;
    } else if (!isTxt && !isTextUI) {
        if (auto* image = object().get<Image>()) image->color = lerpedColor;
    }
    // A world text and an interface text are both Text labels; which one the object has is
    // decided by its placement.
    if (isTxt || isTextUI) {
        if (auto* text = object().get<Text>()) text->color = lerpedColor;
    }
    lerpedColor = lerp(col0, col1, pingPongFactor(engine().time().now, 1.0f));
}

void ColorLp::describe(Describe<ColorLp>& d) {
    d.name("ColorLp")
        .setting("col0", &ColorLp::col0)
        .setting("col1", &ColorLp::col1)
        .setting("isNotUI", &ColorLp::isNotUI)
        .setting("isTextUI", &ColorLp::isTextUI)
        .setting("isTxt", &ColorLp::isTxt)
        .setting("dly", &ColorLp::dly)
        .operation("Staart", &ColorLp::Staart);
}

}  // namespace hop
