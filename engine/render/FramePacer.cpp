/*
 * Holds a loop to a frame rate by waiting for a deadline that moves on one period per call. It
 * sleeps through most of the wait and polls the clock for the rest, since a sleep may overrun.
 */
#include "engine/render/FramePacer.h"

#include <SDL.h>

namespace hop {

namespace {
class SdlClock final : public FramePacer::Clock {
public:
    uint64_t now() override { return SDL_GetPerformanceCounter(); }
    uint64_t ticksPerSecond() override { return SDL_GetPerformanceFrequency(); }
    void sleepMilliseconds(uint32_t ms) override { SDL_Delay(ms); }
};
}  // namespace

FramePacer::Clock& FramePacer::systemClock() {
    static SdlClock clock;
    return clock;
}

void FramePacer::wait(int framesPerSecond) {
    if (framesPerSecond <= 0) {
        // Zero marks no deadline, so pacing starts afresh when a limit is set again.
        deadline_ = 0;
        return;
    }
    const uint64_t perSecond = clock_.ticksPerSecond();
    const uint64_t period = perSecond / static_cast<uint64_t>(framesPerSecond);
    uint64_t now = clock_.now();
    if (deadline_ == 0) deadline_ = now;  // the first frame has nothing to wait for
    const auto spin = static_cast<uint64_t>(kSpinSeconds * static_cast<double>(perSecond));
    if (deadline_ > now + spin) {
        const uint64_t sleepTicks = deadline_ - now - spin;
        clock_.sleepMilliseconds(static_cast<uint32_t>(sleepTicks * 1000 / perSecond));
    }
    while ((now = clock_.now()) < deadline_) {
    }
    // Counting from the old deadline keeps small delays from adding up: with a period of 10, a
    // frame due at 100 that ends at 103 is followed by one due at 110.
    deadline_ += period;
    if (deadline_ < now) deadline_ = now + period;  // more than a period late: start afresh
}

}  // namespace hop
