#pragma once
// The scene fixture as the crossing tests run it: quarter-second frames, a log that must stay
// free of refused requests, and stand-ins for the advert and leaderboard behaviours.

#include "tests/support/SceneFixture.h"

#include "platform/Components.h"
#include "platform/Describe.h"
#include "platform/Registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {

/// A quarter of a second is exact in binary, so sums of it land on the game's thresholds
/// (10.00 on the clock, 15 s for a fly, 20 s for a snake) exactly.
constexpr float kQuarter = 0.25f;

/// Stands in for the advert behaviour on the object tagged "MyAdObj".
struct AdsStandIn : Behaviour {
    static inline int shown = 0;
    void ShowAd() { ++shown; }
    static void describe(Describe<AdsStandIn>& d) { d.name("MyInterstitAds").operation("ShowAd", &AdsStandIn::ShowAd); }
};

/// Stands in for the leaderboard behaviour on the object tagged "MyLBObj".
struct LeaderboardStandIn : Behaviour {
    static inline int opened = 0;
    void ShowLederboard() { ++opened; }
    static void describe(Describe<LeaderboardStandIn>& d) {
        d.name("Nw_Googldrbrd").operation("ShowLederboard", &LeaderboardStandIn::ShowLederboard);
    }
};

/// One crossing test game. Class-level state starts at its application-start values with each
/// one (the session puts it back).
class CrossingGame : public SceneFixture {
public:
    explicit CrossingGame(uint64_t seed = 1) : SceneFixture({.seed = seed, .step = kQuarter, .cleanLog = true}) {
        Registry& types = registry();
        standIns = !types.find("MyInterstitAds") && !types.find("Nw_Googldrbrd");
        if (standIns) {
            types.add<AdsStandIn>();
            types.add<LeaderboardStandIn>();
        }
        AdsStandIn::shown = 0;
        LeaderboardStandIn::opened = 0;
    }

    bool standIns = false;
};

class CrossingTest : public ::testing::Test {
protected:
    CrossingGame g;
};

}  // namespace hop::test
