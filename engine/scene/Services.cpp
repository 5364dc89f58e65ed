/*
 * Draws seeded random numbers within a range and tracks which keys are down. Presses fill a held
 * list and a list for the current frame; beginFrame empties the latter and lets tapped keys go.
 * World calls it last in each frame, so presses arriving between frames count in the next.
 */
#include "engine/scene/Services.h"

#include <algorithm>

namespace hop {

int32_t SeededRandom::intRange(int32_t min, int32_t maxExclusive) {
    // An empty range uses up no draw, so later results for the same seed don't shift.
    if (maxExclusive <= min) return min;
    // Widened first, since INT32_MIN to INT32_MAX would overflow 32 bits.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Reject the top sliver of draws so every value is equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do draw = engine_(); while (draw >= limit);
    // For min -2 and maxExclusive 3, span is 5 and a draw of 7 gives 0.
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float SeededRandom::floatRange(float min, float maxInclusive) {
    if (maxInclusive <= min) return min;
    // 24 bits of the draw over 2^24 - 1 steps, so both ends can come up.
    const double unit = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
    const double value = min + (static_cast<double>(maxInclusive) - min) * unit;
    return std::clamp(static_cast<float>(value), min, maxInclusive);
}

namespace {
bool contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
void remove(std::vector<std::string>& keys, std::string_view key) {
    std::erase_if(keys, [&](const std::string& k) { return k == key; });
}
}  // namespace

bool KeyState::wentDown(std::string_view key) const { return contains(downThisFrame_, key); }
bool KeyState::held(std::string_view key) const { return contains(held_, key); }

void KeyState::press(std::string_view key) {
    if (contains(held_, key)) return;
    held_.emplace_back(key);
    downThisFrame_.emplace_back(key);
}

// The frame's list is left alone, so a key pressed and released within one frame still reports
// wentDown.
void KeyState::release(std::string_view key) { remove(held_, key); }

void KeyState::tap(std::string_view key) {
    press(key);
    // Queued even if press ignored an already held key, which the next beginFrame then releases.
    if (!contains(tappedToRelease_, key)) tappedToRelease_.emplace_back(key);
}

void KeyState::beginFrame() {
    downThisFrame_.clear();
    for (const std::string& key : tappedToRelease_) remove(held_, key);
    tappedToRelease_.clear();
}

void KeyState::releaseAll() {
    held_.clear();
    downThisFrame_.clear();
    tappedToRelease_.clear();
}

}  // namespace hop
