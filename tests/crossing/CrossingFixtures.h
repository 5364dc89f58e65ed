#pragma once
// The scene fixture as the crossing tests run it: quarter-second frames, a log that must stay
// free of refused requests, and scripted advertising and game services.

#include "tests/support/SceneFixture.h"

#include "engine/services/ScriptedServices.h"
#include "platform/Components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {

/// A quarter of a second is exact in binary, so sums of it land on the game's thresholds
/// (10.00 on the clock, 15 s for a fly, 20 s for a snake) exactly.
constexpr float kQuarter = 0.25f;

/// One crossing test game, its advertising network and game services scripted. Class-level
/// state starts at its application-start values with each one (the session puts it back).
class CrossingGame : public SceneFixture {
public:
    explicit CrossingGame(uint64_t seed = 1) : SceneFixture({.seed = seed, .step = kQuarter, .cleanLog = true}) {
        ServicePorts& services = world().services();
        ads = &services.useAdvertising<ScriptedAdvertising>();
        gameServices = &services.useGameServices<ScriptedGameServices>();
    }

    /// The game times at which the port ("ads" or "gameservices") was called with `op`.
    std::vector<double> serviceCallTimes(const std::string& port, const std::string& op) const {
        std::vector<double> out;
        for (const Json& line : events(port))
            if (line["op"] == op) out.push_back(line["t"].get<double>());
        return out;
    }

    ScriptedAdvertising* ads = nullptr;
    ScriptedGameServices* gameServices = nullptr;
};

class CrossingTest : public ::testing::Test {
protected:
    CrossingGame g;
};

}  // namespace hop::test
