#pragma once
// The clock the two drop spawners share: it counts only the play time in which the spawner's
// condition holds, so a paused count resumes where it stopped.

#include "platform/Random.h"

namespace hop {

/// Adds this frame's time to `tmr`. When it reaches `nxtSpn` the drop is due: `tmr` starts
/// again from 0 (an overshooting frame's surplus is dropped) and the next interval is drawn,
/// which is always 20 s. Returns whether the drop is due.
inline bool dropIsDue(float& tmr, float& nxtSpn, float delta, Random& random) {
    tmr += delta;
    if (tmr < nxtSpn) return false;
    tmr = 0;
    nxtSpn = static_cast<float>(random.intRange(20, 21));
    return true;
}

}  // namespace hop
