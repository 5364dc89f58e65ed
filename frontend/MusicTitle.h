#pragma once
// The on-screen on/off switch of the in-game music ("GameMusic" channel), on the title
// screen. It shows the remembered choice once the scene's track is playing, and from 0.11 s
// after the scene starts each flip of the switch turns the music off or back on and
// remembers that.

#include "platform/Describe.h"

namespace hop {

class MusicTitle : public Behaviour {
public:
    ObjectRef thisSwi;  // the object with the two-position Slider
    ObjectRef thisMus;  // found by its tag 0.02 s after the start step

    void start() override;
    void lookMusic();
    void userCouldChange();
    /// Bound to the switch's onChange. Flips the stored choice; it never reads the switch.
    void switched();
    static void describe(Describe<MusicTitle>& d);

private:
    bool couldAdjustVal = false;
};

}  // namespace hop
