#pragma once
// The on-screen direction pad of the crossing game. Each button raises one class-level flag;
// the frog carries the hop out when it may, so a tap during a hop waits for the hop's end.

#include "platform/Describe.h"

namespace hop {

class CtrlButtons : public Behaviour {
public:
    // Pressed, and the hop still to be carried out.
    static inline bool Up = false;
    static inline bool Down = false;
    static inline bool Left = false;
    static inline bool Right = false;

    void start() override;

    void up();
    void down();
    void left();
    void right();

    static void describe(Describe<CtrlButtons>& d);
};

}  // namespace hop
