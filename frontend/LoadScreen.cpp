#include "frontend/LoadScreen.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Tween.h"

namespace hop {

// The swell starts 0.11 s in and, being a scale-by like the squash, stops the squash where
// it stands: the button shrinks most of the way to 0.8, then grows by 1.2 from there.
void LoadScreen::loadScene() {
    engine().log().write("Pressed");
    schedule(&LoadScreen::LoadNow, 0.75f);
    engine().create(SFX_PressedButton);
    TweenService& tweens = engine().tweens();
    tweens.scaleBy(object(), {{"x", 0.8}, {"y", 0.8}, {"time", 0.2}});
    tweens.scaleBy(object(), {{"x", 1.2}, {"y", 1.2}, {"time", 0.2}, {"delay", 0.11}});
}

void LoadScreen::LoadNow() { engine().loadScene(sceneName.name); }

void LoadScreen::describe(Describe<LoadScreen>& d) {
    d.name("LoadScreen")
        .summary("A button that leads to another scene, 0.75 s after it is pressed")
        .setting("sceneName", &LoadScreen::sceneName)
        .setting("SFX_PressedButton", &LoadScreen::SFX_PressedButton)
        .operation("loadScene", &LoadScreen::loadScene)
        .operation("LoadNow", &LoadScreen::LoadNow);
}

}  // namespace hop
