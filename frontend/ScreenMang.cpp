/*
 * Sets two independent timers at start, one for the scene change and one for the loading text, and
 * can start a sign-in beside them.
 */
#include "frontend/ScreenMang.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "services/LeaderboardManager.h"

namespace hop {

void ScreenMang::start() {
    schedule(&ScreenMang::loadScene, time);
    if (SceneObject* text = TEXT_Loading.get()) text->setActive(false);
    // With time at 8 the text shows for the last 3 seconds; with time at 3 the scene change comes
    // first.
    schedule(&ScreenMang::loadingText, 5);
    // Nothing here waits for the answer, so the sign-in does not move the scene change.
    if (signInGameCenter) LeaderboardManager::AuthenticateToGameCenter();
}

void ScreenMang::loadingText() {
    if (SceneObject* text = TEXT_Loading.get()) text->setActive(true);
}

void ScreenMang::loadScene() { engine().loadScene(sceneString.name); }

void ScreenMang::describe(Describe<ScreenMang>& d) {
    d.name("ScreenMang")
        .summary("Loads the next scene after a set time; shows a loading text after 5 s")
        .setting("time", &ScreenMang::time)
        .setting("sceneString", &ScreenMang::sceneString)
        .setting("TEXT_Loading", &ScreenMang::TEXT_Loading)
        .setting("signInGameCenter", &ScreenMang::signInGameCenter)
        .operation("loadScene", &ScreenMang::loadScene)
        .operation("loadingText", &ScreenMang::loadingText);
}

}  // namespace hop
