/*
 * Turns button events into class-level flags that the cannon's frame step polls, so neither object
 * needs a reference to the other.
 */
#include "shooter/Inv_CtrlButtns.h"

namespace hop {

void Inv_CtrlButtns::start() {
    // Class-level flags outlive the scene, so a button held or a shot owed when the last stage
    // ended would otherwise act in this one.
    Lft = false;
    Rgt = false;
    Fire = false;
}

void Inv_CtrlButtns::LeftDwn() { Lft = true; }
void Inv_CtrlButtns::LeftUp() { Lft = false; }
void Inv_CtrlButtns::RightDwn() { Rgt = true; }
void Inv_CtrlButtns::RightUp() { Rgt = false; }
// Only the cannon lowers this, as it fires; several presses before then merge into one shot.
void Inv_CtrlButtns::Fre() { Fire = true; }

void Inv_CtrlButtns::describe(Describe<Inv_CtrlButtns>& d) {
    d.name("Inv_CtrlButtns")
        .summary("The shooter's on-screen left, right and fire buttons")
        .shared("Lft", &Inv_CtrlButtns::Lft)
        .shared("Rgt", &Inv_CtrlButtns::Rgt)
        .shared("Fire", &Inv_CtrlButtns::Fire)
        .operation("LeftDwn", &Inv_CtrlButtns::LeftDwn)
        .operation("LeftUp", &Inv_CtrlButtns::LeftUp)
        .operation("RightDwn", &Inv_CtrlButtns::RightDwn)
        .operation("RightUp", &Inv_CtrlButtns::RightUp)
        .operation("Fre", &Inv_CtrlButtns::Fre);
}

}  // namespace hop
