/*
 * Sends the button from wherever the scene put it to the position of a marker object, using one
 * tween requested at the start.
 */
#include "effects/UI_TitleButtonMove.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

// Without its marker the button stays where the scene put it.
void UI_TitleButtonMove::start() {
    const SceneObject* marker = buttonPosition.get();
    if (!marker) return;
    // The marker is read this once, so moving it later does not redirect the button. Depth is left
    // out of the tween.
    const Vec3 target = marker->position();
    engine().tweens().moveTo(object(), {{"x", target.x}, {"y", target.y}, {"time", moveTime},
                                        {"easetype", "easeOutBack"}, {"delay", delay}});
}

void UI_TitleButtonMove::describe(Describe<UI_TitleButtonMove>& d) {
    d.name("UI_TitleButtonMove")
        .setting("buttonPosition", &UI_TitleButtonMove::buttonPosition)
        .setting("moveTime", &UI_TitleButtonMove::moveTime)
        .setting("delay", &UI_TitleButtonMove::delay);
}

}  // namespace hop
