#pragma once
// A hint for a newcomer that stays until the player first moves, and is never shown again:
// the crossing stage's "how to hop" line over the pad. It watches the first object with a tag
// (the frog); once that object has stood still for a frame, the first time it moves from that
// spot the hint goes, and the preferences store remembers it under the hint's own key.

#include "platform/Describe.h"
#include "platform/Math.h"

#include <string>

namespace hop {

class FirstTimeHint : public Behaviour {
public:
    std::string preferenceKey;          // non-zero once the hint has done its work; empty: never remembered
    std::string watchedTag = "Player";  // the object whose first move ends the hint
    float distance = 0.005f;            // world units it must move from where it stood: past a rounding error

    /// A hint already seen switches its own object off before anything is drawn.
    void start() override;
    /// Follows the watched object: a new one (the next frog) is waited for afresh.
    void frame() override;
    static void describe(Describe<FirstTimeHint>& d);

private:
    ObjectRef watched_;
    bool standing_ = false;  // the watched object has stood still for a frame, at `spot_`
    Vec3 last_, spot_;
};

}  // namespace hop
