#pragma once
// The crossing stage clock: counts down from the stage's starting time while a frog is in
// play, turns red at ten seconds, and tells the stage manager when the time has run out.
// It stands still for the scene's first two seconds, before the first frog, and after the
// end of play.

#include "platform/Describe.h"

#include <string>

namespace hop {

class StgTmeManager : public Behaviour {
public:
    ObjectRef Text_White;
    ObjectRef Text_Red;

    /// Seconds left on the clock.
    static inline float tmr = 0;

    void start() override;
    void frame() override;

    void setTmr();
    void allowStart();

    static void describe(Describe<StgTmeManager>& d);

private:
    void write(std::string text);

    ObjectRef thisText;  // the label written now: the white one or the red one
    bool couldStart = false;
    bool TenSecLeft = false;
};

/// The clock's text: two digits after the point, a half rounded away from zero ("120.00").
std::string formatClock(float seconds);

}  // namespace hop
