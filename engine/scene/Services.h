#pragma once
// The engine's own implementations of the small platform services.

#include "platform/AppServices.h"
#include "platform/Keyboard.h"
#include "platform/Random.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

/// Random draws from a 64-bit Mersenne Twister, mapped to ranges by our own arithmetic so
/// the same seed gives the same draws with every standard library.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    void reseed(uint64_t seed) { engine_.seed(seed); }
    int32_t intRange(int32_t min, int32_t maxExclusive) override;
    float floatRange(float min, float maxInclusive) override;

private:
    std::mt19937_64 engine_;
};

/// Key state of the running frame, fed by the window's events or by an input script.
class KeyState final : public Keyboard {
public:
    bool wentDown(std::string_view key) const override;
    bool held(std::string_view key) const override;

    /// A key went down (ignored when already held: auto-repeat is not a new press).
    void press(std::string_view key);
    void release(std::string_view key);
    /// A key that goes down in this frame and up at the start of the next one.
    void tap(std::string_view key);
    /// Starts a new frame: keys stop counting as "went down", tapped keys are let go.
    void beginFrame();
    void releaseAll();

private:
    std::vector<std::string> held_, downThisFrame_, tappedToRelease_;
};

}  // namespace hop
