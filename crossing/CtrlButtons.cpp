/*
 * Records button taps as static flags for the frog to read, with no queue, so repeated taps on one
 * button before a hop count as one.
 */
#include "crossing/CtrlButtons.h"

namespace hop {

void CtrlButtons::start() {
    // Static flags outlive a scene, so a tap left over from the last one is dropped here.
    Up = false;
    Down = false;
    Left = false;
    Right = false;
}

void CtrlButtons::up() { Up = true; }
void CtrlButtons::down() { Down = true; }
void CtrlButtons::left() { Left = true; }
void CtrlButtons::right() { Right = true; }

void CtrlButtons::describe(Describe<CtrlButtons>& d) {
    d.name("CtrlButtons")
        .summary("The crossing game's on-screen direction pad")
        .shared("Up", &CtrlButtons::Up)
        .shared("Down", &CtrlButtons::Down)
        .shared("Left", &CtrlButtons::Left)
        .shared("Right", &CtrlButtons::Right)
        .operation("up", &CtrlButtons::up)
        .operation("down", &CtrlButtons::down)
        .operation("left", &CtrlButtons::left)
        .operation("right", &CtrlButtons::right);
}

}  // namespace hop
