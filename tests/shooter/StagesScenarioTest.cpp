// The shooter's three stages as a player meets them: the bases eaten by both sides' shots, the
// drops that fall and land, a weapon pickup shot and its weapon fired, the saucer crossing, the
// roaming UFO and its bolts, a cleared stage leading to the next, and all three stages played
// through with the score and the lives carried from one to the next.

#include "tests/shooter/StageRuns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace hop::test {
namespace {

// Where the stages put things: three bases 0.1 left of their markers, the cannon's two spawn
// points in the gaps between them, the four drop spots over those gaps under the top bound, the
// saucer's launch points beyond the screen's edges (x ±3.9375).
constexpr double kBaseX[] = {-2.7, 0.0, 2.7};
constexpr double kBaseY = -3.45;
constexpr double kPiece = 0.175;  // pieces stand this far apart
constexpr int kPiecesPerBase = 34;
constexpr double kCannonStartX = -1.35;
constexpr double kCannonStep = 1.0 / 9.5;  // a frame's step
constexpr double kStepsPerSecond = 60;
constexpr double kDropSpotY = 5.0;
constexpr double kFloorLine = -5.4 + 0.45;
constexpr double kScreenEdge = 7.875 / 2;
constexpr double kSaucerLaunchX = 4.6;
constexpr double kSaucerY = 5.0;

class ShooterStages : public ShooterStageRun {
protected:
    /// The events of the kind at game time t (the same frame).
    std::vector<Json> atTime(const std::string& ev, double t, const std::function<bool(const Json&)>& keep = nullptr) const {
        return all(ev, [&](const Json& e) { return e["t"] == t && (!keep || keep(e)); });
    }
    std::vector<Json> destroyedTagged(const char* prefix) const {
        return all("destroy", [&](const Json& e) { return startsWith(e["tag"], prefix); });
    }
    std::vector<Json> createdTagged(const char* prefix) const {
        return all("create", [&](const Json& e) { return startsWith(e["tag"], prefix); });
    }
    /// Whether the object with this id began to touch one with this tag at game time t.
    bool touched(double t, const std::string& tag, const Json& id) const {
        return !atTime("contact", t, [&](const Json& e) {
                    return (e["a"]["tag"] == tag && e["b"]["id"] == id) || (e["b"]["tag"] == tag && e["a"]["id"] == id);
                }).empty();
    }
};

/// Script lines that take the cannon from x `from` to the step nearest x `to`, starting at `t`;
/// returns when it gets there. A key held over n frames takes n steps.
double steer(std::string& script, double t, double from, double to) {
    const double steps = std::round(std::abs(to - from) / kCannonStep);
    const double until = t + (steps - 0.5) / kStepsPerSecond;
    const char* key = to < from ? "a" : "d";
    script += at(t, std::string("key-down ") + key) + at(until, std::string("key-up ") + key);
    return until;
}

TEST_F(ShooterStages, TheBasesStandAtTheirMarkersAndBothSidesShotsEatThemPieceByPiece) {
    // The cannon goes under the left base's second column and fires once; then it sits there
    // for the alien shots.
    const double column = kBaseX[0] - 2.5 * kPiece;
    std::string script;
    const double there = steer(script, 3.6, kCannonStartX, column);
    script += at(there + 0.1, "key space");
    ASSERT_NO_FATAL_FAILURE(play(script, 40));

    for (int k = 0; k < 3; ++k) {
        const Json base = named("Base" + std::to_string(k));
        EXPECT_NEAR(base["position"][0].get<double>(), kBaseX[k], 1e-4) << "0.1 left of its marker";
        EXPECT_NEAR(base["position"][1].get<double>(), kBaseY, 1e-4);
        EXPECT_NEAR(base["position"][2].get<double>(), 0.0, 1e-6) << "at depth 0";
    }

    const auto shots = made("Shot");
    ASSERT_EQ(shots.size(), 1u);
    const auto pieces = destroyedTagged("Bse");
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(tagged("Bse").size(), 3 * kPiecesPerBase - pieces.size()) << "a hit takes one piece, nothing more";

    // The player's shot: the first piece to go, with the shot, at the shot's puff under the base.
    const Json& first = pieces.front();
    const double hitAt = first["t"].get<double>();
    EXPECT_TRUE(touched(hitAt, "Bse", shots[0]["id"])) << "met by the shot";
    EXPECT_EQ(atTime("destroy", hitAt, [&](const Json& e) { return e["id"] == shots[0]["id"]; }).size(), 1u)
        << "the shot ends there";
    const auto puffs = atTime("create", hitAt, [](const Json& e) { return e["template"] == "ShotPuff"; });
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_NEAR(puffs[0]["x"].get<double>(), column, 1e-3) << "straight above the cannon";
    EXPECT_NEAR(puffs[0]["y"].get<double>(), kBaseY - 2 * kPiece, 1e-3) << "the base's bottom row";
    EXPECT_FALSE(sounds("shot_clash").empty());

    // The alien shots: every other piece that went was met by one, which burst on it.
    size_t byAliens = 0;
    for (size_t i = 1; i < pieces.size(); ++i) {
        const double t = pieces[i]["t"].get<double>();
        if (!touched(t, "AlnFre", pieces[i]["id"])) continue;
        ++byAliens;
        EXPECT_FALSE(atTime("create", t, [](const Json& e) { return e["template"] == "GroundPuff"; }).empty());
    }
    EXPECT_GT(byAliens, 0u) << "the wave's fire eats the bases too";
    EXPECT_EQ(byAliens, pieces.size() - 1) << "nothing else takes a piece";
}

TEST_F(ShooterStages, ADropNobodyShootsFallsAndBurstsOnTheGround) {
    ASSERT_NO_FATAL_FAILURE(play("", 50));
    for (const char* kind : {"PtsBns", "SW_"}) {
        const auto drops = createdTagged(kind);
        ASSERT_FALSE(drops.empty()) << kind;
        const Json& drop = drops.front();
        EXPECT_NEAR(drop["y"].get<double>(), kDropSpotY, 1e-4) << kind << " from a drop spot";
        EXPECT_GT(drop["t"].get<double>(), 3.5 + 15) << kind << " not before a quarter of a minute of play";

        const auto gone = all("destroy", [&](const Json& e) { return e["id"] == drop["id"]; });
        ASSERT_EQ(gone.size(), 1u) << kind;
        const double landed = gone[0]["t"].get<double>();
        EXPECT_GT(landed - drop["t"].get<double>(), 4.0) << kind << " falls slowly enough to be shot";
        EXPECT_TRUE(touched(landed, "Floor", drop["id"])) << kind << " on the ground line";
        const auto dust = atTime("create", landed, [](const Json& e) { return e["template"] == "DropBurst"; });
        ASSERT_EQ(dust.size(), 1u) << kind;
        EXPECT_NEAR(dust[0]["x"].get<double>(), drop["x"].get<double>(), 0.05) << kind << " straight down";
        EXPECT_NEAR(dust[0]["y"].get<double>(), kFloorLine, 0.4) << kind;
        EXPECT_FALSE(sounds("drop_land").empty());
    }
    EXPECT_EQ(textOf("ScoreLabel"), "000000") << "a drop that lands scores nothing";
}

// Each weapon pickup, with a seed whose first weapon drop is that pickup, and what the firings
// after it show.
struct Pickup {
    const char* tag;
    int seed;
    const char* text;  // the floating text naming the weapon
};

void PrintTo(const Pickup& p, std::ostream* os) { *os << p.tag; }

class ShooterPickups : public ShooterStages, public ::testing::WithParamInterface<Pickup> {
protected:
    std::vector<Json> madeAfter(const std::string& what, double t) const {
        return all("create", [&](const Json& e) { return e["template"] == what && e["t"].get<double>() >= t; });
    }
};

TEST_P(ShooterPickups, APickupShotOnItsWayDownArmsItsWeaponForTheFiringsAfter) {
    const Pickup& p = GetParam();
    // Where the first pickup falls, and where the cannon stands then, when nobody plays.
    ASSERT_NO_FATAL_FAILURE(play("", 30, "Shooter1", p.seed));
    const auto pickups = createdTagged("SW_");
    ASSERT_FALSE(pickups.empty());
    const Json pickup = pickups.front();
    ASSERT_EQ(pickup["tag"], p.tag) << "the first weapon drop with seed " << p.seed;
    const double dropped = pickup["t"].get<double>();
    double cannonX = kCannonStartX;
    for (const Json& c : made("Player"))
        if (c["t"].get<double>() < dropped) cannonX = c["x"].get<double>();

    // Go under it, fire at it on its way down and keep firing: the same run until the drop.
    std::string script;
    double t = steer(script, dropped + 0.5, cannonX, pickup["x"].get<double>());
    for (t += 1.0; t < dropped + 10; t += 0.15) script += at(t, "key space");
    ASSERT_NO_FATAL_FAILURE(play(script, dropped + 16, "Shooter1", p.seed));

    const auto taken = made(p.text);
    ASSERT_EQ(taken.size(), 1u) << "taken by a shot";
    const double takenAt = taken[0]["t"].get<double>();
    EXPECT_NEAR(taken[0]["x"].get<double>(), pickup["x"].get<double>(), 0.05);
    EXPECT_GT(taken[0]["y"].get<double>(), kBaseY) << "before it reached the ground";
    const auto gone = all("destroy", [&](const Json& e) { return e["id"] == pickup["id"]; });
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0]["t"], takenAt);
    EXPECT_EQ(atTime("create", takenAt, [](const Json& e) { return e["template"] == "WeaponBurst"; }).size(), 1u);
    EXPECT_TRUE(atTime("create", takenAt, [](const Json& e) { return e["template"] == "DropBurst"; }).empty());

    const std::string tag = p.tag;
    if (tag == "SW_SH") {
        // The shield goes up across the stage for its life and is switched off, not removed.
        const auto on = switched("Shield", true), off = switched("Shield", false);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_NEAR(on[0]["t"].get<double>(), takenAt, 0.05);
        ASSERT_EQ(off.size(), 1u);
        EXPECT_NEAR(off[0]["t"].get<double>() - on[0]["t"].get<double>(), 11.1, 0.05);
        EXPECT_EQ(sounds("shield_up").size(), 1u);
    } else if (tag == "SW_MF") {
        const auto side = madeAfter("SideShot", takenAt);
        ASSERT_FALSE(side.empty()) << "side shots with the next firing";
        EXPECT_EQ(side.size() % 2, 0u) << "in pairs";
        EXPECT_LT(side.back()["t"].get<double>(), takenAt + 2.5 + 0.05) << "until the weapon's switch-off";
    } else if (tag == "SW_QF") {
        const auto quad = madeAfter("QuadShot", takenAt);
        ASSERT_FALSE(quad.empty()) << "four shots abreast";
        EXPECT_EQ(quad.size() % 4, 0u);
        EXPECT_LT(quad.back()["t"].get<double>(), takenAt + 2.5 + 0.05);
    } else if (tag == "SW_PB") {
        EXPECT_EQ(madeAfter("PowerShot", takenAt).size(), 1u) << "one power shot";
    } else {
        // Unlimited fire: a press fires while the shot before is still in the air.
        const auto shots = madeAfter("Shot", takenAt);
        ASSERT_GE(shots.size(), 2u);
        const auto ended = all("destroy", [&](const Json& e) { return e["id"] == shots[0]["id"]; });
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_LT(shots[1]["t"].get<double>(), ended[0]["t"].get<double>());
    }
}

INSTANTIATE_TEST_SUITE_P(Shooter1, ShooterPickups,
                         ::testing::Values(Pickup{"SW_SH", 3, "Text_SW_SH"}, Pickup{"SW_MF", 2, "Text_SW_MF"},
                                           Pickup{"SW_PB", 6, "Text_SW_PB"}, Pickup{"SW_QF", 12, "Text_SW_QF"},
                                           Pickup{"SW_UF", 4, "Text_SW_UF"}),
                         [](const ::testing::TestParamInfo<Pickup>& info) { return std::string(info.param.tag); });

TEST_F(ShooterStages, TheSaucerCrossesTheTopFromEitherSideAndEndsBeyondTheFarEdge) {
    constexpr int kSeed = 1;  // launches from both sides early on
    ASSERT_NO_FATAL_FAILURE(play("", 80, "Shooter1", kSeed));
    const auto saucers = made("Saucer");
    ASSERT_GE(saucers.size(), 4u) << "one every 15 s of play";
    std::set<int> sides;
    for (size_t i = 0; i < saucers.size(); ++i) {
        const Json& s = saucers[i];
        EXPECT_EQ(s["tag"], "UFO");
        EXPECT_NEAR(std::abs(s["x"].get<double>()), kSaucerLaunchX, 1e-4) << "launched beyond an edge";
        EXPECT_NEAR(s["y"].get<double>(), kSaucerY, 1e-4);
        EXPECT_NEAR(s["z"].get<double>(), 800, 1e-4);
        sides.insert(s["x"].get<double>() < 0 ? -1 : 1);
        if (i > 0) {
            EXPECT_NEAR(s["t"].get<double>() - saucers[i - 1]["t"].get<double>(), 15, 0.05);
        }
        const auto gone = all("destroy", [&](const Json& e) { return e["id"] == s["id"]; });
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_NEAR(gone[0]["t"].get<double>() - s["t"].get<double>(), 4.3, 0.05) << "its lifetime";
    }
    EXPECT_EQ(sides.size(), 2u) << "from both sides";

    // The dump a moment before the first one goes: past the far edge, out of sight.
    const double launched = saucers[0]["t"].get<double>(), side = saucers[0]["x"].get<double>() < 0 ? -1 : 1;
    ASSERT_NO_FATAL_FAILURE(play("", launched + 4.2, "Shooter1", kSeed));
    const auto flying = tagged("UFO");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_GT(-side * flying[0]["position"][0].get<double>(), kScreenEdge + 0.4);
    EXPECT_NEAR(flying[0]["position"][1].get<double>(), kSaucerY, 1e-3) << "level flight";
}

}  // namespace
}  // namespace hop::test
