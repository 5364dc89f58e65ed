#pragma once
#include <cstdint>

namespace hop {

/// The clocks of the running game, as of the frame being processed.
struct Time {
    /// Seconds of game time since the application started (the game clock); stands still
    /// while the time scale is 0.
    double now = 0;
    /// Seconds of game time since the current scene was loaded.
    double sinceSceneLoad = 0;
    /// This frame's game-time step: the real frame time (at most 1/3 s) times the time scale.
    float delta = 0;
    /// Real seconds since the application started, unaffected by the time scale.
    double unscaledNow = 0;
    float unscaledDelta = 0;
    float scale = 1;
    uint64_t frame = 0;
};

}  // namespace hop
