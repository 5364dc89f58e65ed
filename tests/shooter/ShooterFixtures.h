#pragma once
// The scene fixture as the shooter tests run it: a log that must stay free of refused
// requests and undeclared calls, and frames of a length the test picks.

#include "tests/support/SceneFixture.h"

#include "platform/Components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace hop::test {

/// 1/64 s is exact in binary, so sums of it land on the stage's delays (0.1 s aside) exactly.
constexpr float kSixtyFourth = 1.0f / 64.0f;

/// One shooter test game. Class-level state starts at its application-start values with each
/// one (the session puts it back).
class ShooterGame : public SceneFixture {
public:
    explicit ShooterGame(float step = kSixtyFourth, uint64_t seed = 1)
        : SceneFixture({.seed = seed, .step = step, .cleanLog = true}) {
        session();  // built now, so a test may set shared state before it starts a scene
    }

    /// The text of the label on the named object.
    std::string label(const std::string& name) { return find(name).get<Text>()->text; }
    /// Game-time gaps between the runs of two named delayed calls (first runs of each).
    double gap(const std::string& from, const std::string& to) const {
        return callTimes(to).at(0) - callTimes(from).at(0);
    }
};

class ShooterTest : public ::testing::Test {
protected:
    ShooterGame g;
};

/// "true" or "false", for writing flags into scene text.
inline std::string flag(bool on) { return on ? "true" : "false"; }

}  // namespace hop::test
