#pragma once
// Spins a border fifteen times about the vertical axis, slowing to a stop over five seconds.
// The title and the game-over display both use it, under the names BorderRot and BrdrRot.

#include "platform/Describe.h"

namespace hop {

class BorderRot : public Behaviour {
public:
    void start() override;
    static void describe(Describe<BorderRot>& d);
};

/// The same spin under the name the game-over display uses.
class BrdrRot : public BorderRot {
public:
    static void describe(Describe<BrdrRot>& d);
};

}  // namespace hop
