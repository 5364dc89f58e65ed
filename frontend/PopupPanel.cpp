/*
 * Switches a panel object on and off with a sound. The panel's own active flag is the only record
 * of whether it is open, so open, close and the back key all test it first.
 */
#include "frontend/PopupPanel.h"

#include "platform/Engine.h"
#include "platform/Keyboard.h"
#include "platform/SceneObject.h"

namespace hop {

void PopupPanel::start() {
    // Goes past show, so the scene starts without the press sound.
    if (SceneObject* p = panel.get()) p->setActive(false);
}

void PopupPanel::frame() {
    if (isOpen() && engine().keyboard().wentDown("escape")) close();
}

void PopupPanel::open() {
    // Without this test a second press would play the sound again.
    if (!isOpen()) show(true);
}

void PopupPanel::close() {
    if (isOpen()) show(false);
}

bool PopupPanel::isOpen() const {
    const SceneObject* p = panel.get();
    return p && p->activeSelf();
}

void PopupPanel::show(bool on) {
    SceneObject* p = panel.get();
    if (!p) return;
    p->setActive(on);
    engine().create(pressSound);
}

void PopupPanel::describe(Describe<PopupPanel>& d) {
    d.name("PopupPanel")
        .summary("A panel that a button opens and a tap on it or the back key closes")
        .setting("panel", &PopupPanel::panel)
        .setting("pressSound", &PopupPanel::pressSound)
        .operation("open", &PopupPanel::open)
        .operation("close", &PopupPanel::close);
}

}  // namespace hop
