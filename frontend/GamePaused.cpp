/*
 * Ties the `pause` flag to the engine's time scale, 0 when a handler sets it and 1 when one clears
 * it. The pause button flips the flag and has checkPauseStatus swap the icons and dialog, while
 * the keys polled in frame open the leave dialog instead. Leaving sets `leaving`, which shuts both
 * of those paths.
 */
#include "frontend/GamePaused.h"

#include "platform/Engine.h"
#include "platform/Keyboard.h"
#include "platform/SceneObject.h"

namespace hop {

namespace {
void show(const ObjectRef& object, bool on) {
    // A reference that resolves to no object is skipped.
    if (SceneObject* o = object.get()) o->setActive(on);
}
}  // namespace

void GamePaused::start() {
    pause = false;
    show(RmeIcon, false);
    show(pausDia, false);
}

void GamePaused::frame() {
    if (leaving) return;
    const Keyboard& keys = engine().keyboard();
    // A stop made by the pause button blocks these keys too, so they act only on a running game.
    if ((keys.held("escape") || keys.held("e")) && !pause) {
        pause = true;
        show(backButton, true);
        engine().setTimeScale(0);
    }
}

void GamePaused::ButtonPressed() {
    if (leaving) return;
    playButtonSound();
    pause = !pause;
    checkPauseStatus();
}

// Reads `pause` after the flip: pressed while running, it is true here, so the scale becomes 0,
// PausIcn hides and the other two show.
void GamePaused::checkPauseStatus() {
    engine().setTimeScale(pause ? 0.0f : 1.0f);
    show(PausIcn, !pause);
    show(RmeIcon, pause);
    show(pausDia, pause);
}

void GamePaused::ExitPressed() {
    leaving = true;
    pause = false;
    engine().setTimeScale(1);
    playButtonSound();
    engine().loadScene("Title");
}

void GamePaused::NotExitPressed() {
    playButtonSound();
    pause = false;
    show(backButton, false);
    engine().setTimeScale(1);
}

void GamePaused::playButtonSound() { engine().create(SFX_ButtonPress); }

void GamePaused::describe(Describe<GamePaused>& d) {
    d.name("GamePaused")
        .summary("Pauses and resumes a stage, and offers to leave it for the title scene")
        .setting("PausIcn", &GamePaused::PausIcn)
        .setting("RmeIcon", &GamePaused::RmeIcon)
        .setting("pausDia", &GamePaused::pausDia)
        .setting("backButton", &GamePaused::backButton)
        .setting("SFX_ButtonPress", &GamePaused::SFX_ButtonPress)
        .operation("ButtonPressed", &GamePaused::ButtonPressed)
        .operation("ExitPressed", &GamePaused::ExitPressed)
        .operation("NotExitPressed", &GamePaused::NotExitPressed);
}

}  // namespace hop
