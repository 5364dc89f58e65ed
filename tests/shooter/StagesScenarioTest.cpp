// The shooter's three stages as a player meets them: the bases eaten by both sides' shots, the
// drops that fall and land, a weapon pickup shot and its weapon fired, the saucer crossing, the
// roaming UFO and its bolts, a cleared stage leading to the next, and all three stages played
// through with the score and the lives carried from one to the next.

#include "tests/shooter/StageRuns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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

TEST_F(ShooterStages, EveryNewCannonComesUnderCoverThatStopsAlienShotsForItsFirstThreeSeconds) {
    constexpr int kSeed = 3;  // an alien shot lands on the second cannon's cover
    ASSERT_NO_FATAL_FAILURE(play("", 70, "Shooter1", kSeed));
    const auto cannons = made("Player");
    ASSERT_GE(cannons.size(), 2u);
    const auto covers = all("destroy", [](const Json& e) { return e["name"] == "SpawnCover"; });
    ASSERT_EQ(covers.size(), cannons.size()) << "one cover a cannon, each gone at the end";
    ASSERT_EQ(sounds("spawn_dome").size(), cannons.size());
    size_t stopped = 0;
    for (size_t i = 0; i < cannons.size(); ++i) {
        const double from = cannons[i]["t"].get<double>(), until = covers[i]["t"].get<double>();
        EXPECT_NEAR(until - from, 3.0, 0.05);
        for (const Json& hit : all("contact", [&](const Json& e) {
                 return e["t"].get<double>() >= from && e["t"].get<double>() <= until &&
                        (e["a"]["tag"] == "Sheld" || e["b"]["tag"] == "Sheld");
             })) {
            const Json& shot = hit["a"]["tag"] == "Sheld" ? hit["b"] : hit["a"];
            ASSERT_EQ(shot["tag"], "AlnFre");
            const double t = hit["t"].get<double>();
            EXPECT_EQ(atTime("destroy", t, [&](const Json& e) { return e["id"] == shot["id"]; }).size(), 1u);
            EXPECT_EQ(atTime("create", t, [](const Json& e) { return e["template"] == "GroundPuff"; }).size(), 1u);
            ++stopped;
        }
        EXPECT_TRUE(all("destroy", [&](const Json& e) {
                        return e["id"] == cannons[i]["id"] && e["t"].get<double>() <= until;
                    }).empty())
            << "cannon " << i << " survives its cover";
    }
    EXPECT_GT(stopped, 0u);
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

TEST_F(ShooterStages, TheUFORoamsFromTheSecondStageOnDroppingBoltsAndLeavesAfterItsFourthGlide) {
    // Shooter2 entered on its own has no lives to play with, but its UFO keeps its own time.
    ASSERT_NO_FATAL_FAILURE(play("", 60, "Shooter2"));
    constexpr double kStartMovingDelay = 18, kGlideMost = 3;
    const auto allowed = calls("allowMovement");
    ASSERT_EQ(allowed.size(), 1u);
    const double start = allowed[0]["t"].get<double>();
    EXPECT_NEAR(start, kStartMovingDelay, 0.05);
    EXPECT_EQ(switched("UFOHum", true).size(), 1u) << "its drone from then on";
    EXPECT_EQ(sounds("ufo_hum").size(), 1u);

    // The weapon comes on 2 or 3 s after the UFO sets off and goes in phases of 2 or 3 s.
    const auto on = switched("UFOWeapon", true), off = switched("UFOWeapon", false);
    ASSERT_GE(on.size(), 2u);
    const double firstOn = on[0]["t"].get<double>() - start;
    EXPECT_TRUE(std::abs(firstOn - 2) < 0.05 || std::abs(firstOn - 3) < 0.05) << firstOn;
    EXPECT_EQ(sounds("ufo_charge").size(), on.size()) << "a warning at every switch-on";

    // Every bolt leaves the hatch while the weapon is on, dives straight down with its trail and
    // bursts where it lands, or is gone with its lifetime.
    const auto bolts = made("UFOBolt");
    ASSERT_GE(bolts.size(), 4u);
    for (const Json& bolt : bolts) {
        const double t = bolt["t"].get<double>();
        bool armed = false;
        for (size_t i = 0; i < on.size(); ++i)
            armed = armed || (t >= on[i]["t"].get<double>() &&
                              (i >= off.size() || t <= off[i]["t"].get<double>() + 0.02));
        EXPECT_TRUE(armed) << "a bolt at " << t << " with the weapon off";
        EXPECT_EQ(bolt["tag"], "AlnFre") << "met as an alien shot is";
        const auto ended = all("destroy", [&](const Json& e) { return e["id"] == bolt["id"]; });
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_LE(ended[0]["t"].get<double>() - t, 3.5 + 0.05);
    }
    const auto splashes = made("BoltSplash");
    ASSERT_FALSE(splashes.empty());
    EXPECT_EQ(splashes.size(), sounds("bolt_splash").size());
    EXPECT_FALSE(made("BoltTrail").empty());

    // Four glides, then the way out: its sound, and the UFO gone 8 s after the fourth set off.
    const auto moves = calls("moveUFO");
    const auto leaving = made("SFX_UFOLeave");
    ASSERT_FALSE(leaving.empty());
    const auto gone = all("destroy", [](const Json& e) { return e["name"] == "UFO"; });
    ASSERT_EQ(gone.size(), 1u);
    const double left = leaving[0]["t"].get<double>();
    EXPECT_NEAR(gone[0]["t"].get<double>() - left, 8, 0.05);
    // The first glide starts from the frame step, the next three by delayed call, and one more
    // call during the exit, if the UFO is still there, makes it leave again.
    EXPECT_EQ(moves.size(), 3u + (leaving.size() - 1));
    EXPECT_LT(left - start, 4 * (kGlideMost + 0.1 + 2.0) + 0.05);
    EXPECT_TRUE(switched("UFOWeapon", true).back()["t"].get<double>() < gone[0]["t"].get<double>());
}

TEST_F(ShooterStages, ThreeStagesPlayedThroughCarryTheScoreAndTheLivesAndTheLastLoopsToItself) {
    // A player who fires at every chance and sweeps the stage clears the three stages, and the
    // third again and again, until the game is lost.
    constexpr double kRun = 300;
    ASSERT_NO_FATAL_FAILURE(play(busyPlayer(3.6, kRun, 1.0 / 60), kRun));
    const auto loads = scenes();
    ASSERT_GE(loads.size(), 4u) << "the third stage cleared at least once";
    const double over = gameOverAt();
    ASSERT_GT(over, loads.back()["t"].get<double>());
    const auto clears = switched("StageClearDisplay", true);
    ASSERT_EQ(clears.size(), loads.size() - 1);
    const auto scores = all("text", [](const Json& e) { return e["name"] == "ScoreLabel"; });
    // A life is a cannon blown up; the cannon a scene change takes is none.
    const auto lost = all("destroy", [&](const Json& e) {
        return e["tag"] == "Player" &&
               !atTime("create", e["t"].get<double>(), [](const Json& c) { return c["template"] == "ShipBlast"; }).empty();
    });

    int lives = 4;
    for (size_t k = 0; k < loads.size(); ++k) {
        const std::string stage = k < 3 ? "Shooter" + std::to_string(k + 1) : "Shooter3";
        EXPECT_EQ(loads[k]["name"], stage);
        const double from = loads[k]["t"].get<double>();
        const double until = k + 1 < loads.size() ? loads[k + 1]["t"].get<double>() : 1e9;
        auto during = [&](const Json& e) { return e["t"].get<double>() >= from && e["t"].get<double>() < until; };
        if (k > 0) {
            EXPECT_NEAR(from - clears[k - 1]["t"].get<double>(), 4.0, 0.05) << stage;
            // The score display shows the score the stage before ended with, at once.
            std::string carried, shown;
            for (const Json& e : scores) {
                if (e["t"].get<double>() < from) carried = e["text"];
                else if (shown.empty()) shown = e["text"];
            }
            EXPECT_NE(carried, "000000") << stage;
            EXPECT_EQ(shown, carried) << stage;
            // The lives too: a spare-life icon for each life but the cannon in play.
            int icons = 0;
            for (const char* icon : {"Life0", "Life1", "Life2"})
                icons += static_cast<int>(all("active", [&](const Json& e) {
                             return e["name"] == icon && e["on"] == true && e["t"].get<double>() - from < 0.05 &&
                                    during(e);
                         }).size());
            EXPECT_EQ(icons, lives - 1) << stage;
        }
        if (k < clears.size()) {
            const auto killed = all("destroy", [&](const Json& e) { return startsWith(e["tag"], "Alien") && during(e); });
            EXPECT_EQ(killed.size(), k == 0 ? 50u : 60u) << stage << "'s wave";
        }
        lives -= static_cast<int>(std::count_if(lost.begin(), lost.end(), during));
        // The UFO from the second stage on, two of them in the third, each setting off after
        // its own wait, game over or not.
        const std::vector<double> waits = k == 0 ? std::vector<double>{} : k == 1 ? std::vector<double>{18}
                                                                                  : std::vector<double>{12, 40};
        const auto setOff = all("call", [&](const Json& e) { return e["op"] == "allowMovement" && during(e); });
        size_t due = 0;
        for (double wait : waits) due += from + wait < std::min(until, kRun) ? 1 : 0;
        EXPECT_EQ(setOff.size(), due) << stage;
    }
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(textOf("StageLabel"), "STAGE 3");

    // The game-over display shows the whole game's score as the game ended, and the best with
    // it; a shot still in the air may add to the score afterwards, which only the HUD shows.
    std::string atEnd;
    for (const Json& e : scores)
        if (e["t"].get<double>() <= over) atEnd = e["text"];
    EXPECT_EQ(textOf("GameOverScore"), "Score : " + std::to_string(std::stoi(atEnd)));
    EXPECT_EQ(textOf("GameOverBest"), "Best : " + atEnd);
    EXPECT_EQ(dump["prefs"]["TopScore"], std::stoi(textOf("ScoreLabel")));

    // A UFO bolt takes the cannon as an alien shot does.
    std::set<int> bolts;
    for (const Json& b : made("UFOBolt")) bolts.insert(b["id"].get<int>());
    const auto boltHits = all("contact", [&](const Json& c) {
        return c["kind"] == "collision" && ((c["a"]["tag"] == "Player" && bolts.count(c["b"]["id"].get<int>())) ||
                                            (c["b"]["tag"] == "Player" && bolts.count(c["a"]["id"].get<int>())));
    });
    ASSERT_FALSE(boltHits.empty());
    EXPECT_FALSE(atTime("create", boltHits[0]["t"].get<double>(), [](const Json& e) {
                     return e["template"] == "ShipBlast";
                 }).empty());
}

}  // namespace
}  // namespace hop::test
