#pragma once
// Holds frames to a target rate when the display's vertical sync does not: each frame ends on
// a deadline one period after the last one. The pacer sleeps through most of the wait and
// spins through the last stretch, because a sleep can overshoot by a millisecond or more.
// A frame that runs more than a whole period late starts the deadlines afresh instead of
// hurrying the next frames to catch up.

#include <cstdint>

namespace hop {

class FramePacer {
public:
    /// Time as the pacer sees it: SDL's performance counter, or a stand-in for tests.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual uint64_t now() = 0;
        virtual uint64_t ticksPerSecond() = 0;
        virtual void sleepMilliseconds(uint32_t ms) = 0;
    };
    static Clock& systemClock();

    /// Sleeping stops this long before the deadline; the rest is spun.
    static constexpr double kSpinSeconds = 0.002;

    explicit FramePacer(Clock& clock = systemClock()) : clock_(clock) {}

    /// Waits for the end of the current frame at `framesPerSecond`; 0 or less does not wait.
    void wait(int framesPerSecond);
    /// Forgets the deadline (after a pause), so the next frame does not wait for an old one.
    void reset() { deadline_ = 0; }

private:
    Clock& clock_;
    uint64_t deadline_ = 0;
};

}  // namespace hop
