#pragma once
// A shield over the cannon. Alien shots end on it and the player's pass through (their own
// rules see to that); this behaviour only times its life and look. A temporary shield is
// fully visible for 2 s, fades out in the third second and is gone at 3 s. The special-weapon
// shield (isSWsheld, the stage manager's Shld) shows for 10 s, dims to 0.8 in the eleventh
// second as a warning and switches off at 11.1 s; every time it is switched on again it gets
// that whole life once more, so it is never left on for good.

#include "platform/Describe.h"

#include <cstdint>

namespace hop {

class Sheld : public Behaviour {
public:
    bool isSWsheld = false;

    void wake() override;
    void frame() override;

    /// Switches the shield's object off: the end of a life.
    void SetInactive();

    static void describe(Describe<Sheld>& d);

private:
    /// Shows the special-weapon shield at once, dims it at 10 s and ends it at 11.1 s.
    void startLife();
    void scheduleSwitchOff(float delaySeconds);

    // The last frame in which the shield was seen on (its wake step or a frame step), and
    // whether one of its own switch-offs ran since: a frame step that follows either gap is
    // the first of a new switch-on.
    uint64_t seenFrame = 0;
    bool switchedOffSinceSeen = false;
    // Switch-offs still to come, and how many of them belong to lives before the present one
    // (they come first, and must not cut the new life short).
    int32_t pendingSwitchOffs = 0;
    int32_t staleSwitchOffs = 0;
};

}  // namespace hop
