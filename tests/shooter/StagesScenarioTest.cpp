// The shooter's three stages as a player meets them: the bases eaten by both sides' shots, the
// drops that fall and land, a weapon pickup shot and its weapon fired, the saucer crossing, the
// roaming UFO and its bolts, a cleared stage leading to the next, and all three stages played
// through with the score and the lives carried from one to the next.

#include "tests/shooter/StageRuns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hop::test {
namespace {

// Where the stages put things: three bases 0.1 left of their markers, the cannon's two spawn
// points in the gaps between them, the four drop spots over those gaps under the top bound, the
// saucer's launch points beyond the screen's edges (x ±3.9375).
constexpr double kBaseX[] = {-2.7, 0.0, 2.7};
constexpr double kBaseY = -3.2;
constexpr int kPiecesPerBase = 34;
constexpr double kCannonStartX = -1.35;
constexpr double kCannonStep = 1.0 / 9.5;  // a frame's step
constexpr double kStepsPerSecond = 60;
constexpr double kDropSpotY = 5.0;
constexpr double kFloorLine = -5.4 + 0.45;
constexpr double kScreenEdge = 7.875 / 2;
constexpr double kSaucerLaunchX = 4.6;
constexpr double kSaucerY = 4.85;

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

/// Script lines that take the cannon from x `from` to about x `to`, starting at `t`; returns
/// when it gets there.
double steer(std::string& script, double t, double from, double to) {
    const double frames = std::round(std::abs(to - from) / kCannonStep);
    const double until = t + frames / kStepsPerSecond;
    const char* key = to < from ? "a" : "d";
    script += at(t, std::string("key-down ") + key) + at(until, std::string("key-up ") + key);
    return until;
}

TEST_F(ShooterStages, TheBasesStandAtTheirMarkersAndBothSidesShotsEatThemPieceByPiece) {
    // The cannon goes under the left base and fires once; then it sits there for the alien shots.
    std::string script;
    const double there = steer(script, 3.6, kCannonStartX, kBaseX[0]);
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
    EXPECT_NEAR(puffs[0]["x"].get<double>(), kBaseX[0], 0.1) << "straight above the cannon";
    EXPECT_NEAR(puffs[0]["y"].get<double>(), kBaseY, 0.45) << "in the base";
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

TEST_F(ShooterStages, AWeaponPickupShotOnItsWayDownArmsItsWeaponForTheNextFiring) {
    // Where the first pickup falls when nobody plays.
    ASSERT_NO_FATAL_FAILURE(play("", 30));
    const auto pickups = createdTagged("SW_");
    ASSERT_FALSE(pickups.empty());
    const Json pickup = pickups.front();
    const double dropped = pickup["t"].get<double>();
    const std::string tag = pickup["tag"];

    // Go under it, fire at it on its way down, then keep firing for a second.
    std::string script;
    double t = steer(script, dropped + 0.5, kCannonStartX, pickup["x"].get<double>());
    for (t += 1.0; t < dropped + 9; t += 0.15) script += at(t, "key space");
    ASSERT_NO_FATAL_FAILURE(play(script, dropped + 9));

    const std::map<std::string, std::string> texts = {
        {"SW_SH", "Text_SW_SH"}, {"SW_MF", "Text_SW_MF"}, {"SW_PB", "Text_SW_PB"},
        {"SW_QF", "Text_SW_QF"}, {"SW_UF", "Text_SW_UF"}};
    const auto taken = made(texts.at(tag));
    ASSERT_EQ(taken.size(), 1u) << tag << " taken once";
    const double takenAt = taken[0]["t"].get<double>();
    EXPECT_NEAR(taken[0]["x"].get<double>(), pickup["x"].get<double>(), 0.05);
    EXPECT_EQ(all("destroy", [&](const Json& e) { return e["id"] == pickup["id"]; })[0]["t"], takenAt);
    EXPECT_EQ(atTime("create", takenAt, [](const Json& e) { return e["template"] == "WeaponBurst"; }).size(), 1u);
    EXPECT_EQ(textOf("ScoreLabel").substr(0, 3), "000");

    auto after = [&](const std::string& what) {
        return all("create", [&](const Json& e) { return e["template"] == what && e["t"].get<double>() > takenAt; });
    };
    if (tag == "SW_SH") {
        const auto on = switched("Shield", true);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_NEAR(on[0]["t"].get<double>(), takenAt, 0.05) << "the shield goes up";
    } else if (tag == "SW_MF") {
        EXPECT_EQ(after("SideShot").size() % 2, 0u);
        EXPECT_FALSE(after("SideShot").empty()) << "side shots with the next firing";
    } else if (tag == "SW_QF") {
        EXPECT_EQ(after("QuadShot").size() % 4, 0u);
        EXPECT_FALSE(after("QuadShot").empty()) << "four shots abreast";
    } else if (tag == "SW_PB") {
        EXPECT_EQ(after("PowerShot").size(), 1u) << "one power shot";
    } else {
        // Unlimited fire: a press fires while the last shot is still in the air.
        const auto shots = after("Shot");
        ASSERT_GE(shots.size(), 2u);
        const auto ended = all("destroy", [&](const Json& e) { return e["id"] == shots[0]["id"]; });
        ASSERT_FALSE(ended.empty());
        EXPECT_LT(shots[1]["t"].get<double>(), ended[0]["t"].get<double>());
    }
}

TEST_F(ShooterStages, TheSaucerCrossesTheTopFromEitherSideAndEndsBeyondTheFarEdge) {
    ASSERT_NO_FATAL_FAILURE(play("", 80));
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
    EXPECT_EQ(sides.size(), 2u) << "from both sides, with this seed";

    // The dump a moment before the first one goes: past the far edge, out of sight.
    const double launched = saucers[0]["t"].get<double>(), side = saucers[0]["x"].get<double>() < 0 ? -1 : 1;
    ASSERT_NO_FATAL_FAILURE(play("", launched + 4.2));
    const auto flying = tagged("UFO");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_GT(-side * flying[0]["position"][0].get<double>(), kScreenEdge + 0.4);
    EXPECT_NEAR(flying[0]["position"][1].get<double>(), kSaucerY, 1e-3) << "level flight";
}

}  // namespace
}  // namespace hop::test
