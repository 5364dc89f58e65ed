#pragma once
// The on-screen controls of a shooter stage: left, right and fire. Each button sets or clears
// one class-level flag that the cannon reads every frame; a fire press is kept until the
// cannon may fire again.

#include "platform/Describe.h"

namespace hop {

class Inv_CtrlButtns : public Behaviour {
public:
    /// The left button is held.
    static inline bool Lft = false;
    /// The right button is held.
    static inline bool Rgt = false;
    /// The fire button was pressed and the shot is still owed.
    static inline bool Fire = false;

    void start() override;

    void LeftDwn();
    void LeftUp();
    void RightDwn();
    void RightUp();
    void Fre();

    static void describe(Describe<Inv_CtrlButtns>& d);
};

}  // namespace hop
