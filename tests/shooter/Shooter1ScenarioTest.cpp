// The first shooter stage as a player meets it: the built-in Shooter1 scene run headless by the
// hopshot binary with scripted keys and taps, read back from the trace and the state dump.

#include "tests/shooter/StageRuns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace hop::test {
namespace {

// Where the stage puts things: the cannon comes in the gap left of the middle base, a scale's
// height (0.7) above the floor's origin (y -5.4), and stops 0.6 short of the reset markers at
// x ±3.8; the wave lands at y 3.3 and steps down a fortieth of the span between y 4.6 and -3 at
// each turn.
constexpr double kCannonStartX = -1.35;
// Worked out, the cannon stands at y -4.7 and stops once it is 3.2 or more from the middle, each
// of its steps is about 0.105, and one turn lowers the wave by 7.6 / 40 = 0.19.
constexpr double kCannonY = -5.4 + 0.7;
constexpr double kCannonLimit = 3.8 - 0.6;
constexpr double kCannonStep = 1.0 / 9.5;
constexpr double kWaveHomeY = 3.3;
constexpr double kWaveStep = (4.6 - -3.0) / 40;

using Shooter1Run = ShooterStageRun;

TEST_F(Shooter1Run, TheStageOpensWithTheCannonAndTheTuneAndTheWaveFliesInAndMarches) {
    // A fatal assertion inside play would end only play itself; the wrapper ends the test too, so
    // nothing below reads the results of a failed run.
    ASSERT_NO_FATAL_FAILURE(play("", 7.5));

    const auto cannons = made("Player");
    ASSERT_EQ(cannons.size(), 1u);
    EXPECT_LT(cannons[0]["t"].get<double>(), 0.05) << "the first cannon comes at once";
    EXPECT_NEAR(cannons[0]["x"].get<double>(), kCannonStartX, 1e-4);
    EXPECT_NEAR(cannons[0]["y"].get<double>(), kCannonY, 1e-4) << "standing on the floor";
    EXPECT_EQ(cannons[0]["tag"], "Player");

    ASSERT_EQ(sounds("shooter").size(), 1u) << "the stage tune";
    for (const Json& o : tagged("GameMusic")) EXPECT_TRUE(o["active"].get<bool>());
    ASSERT_EQ(sounds("wave_enter").size(), 1u);
    EXPECT_NEAR(sounds("wave_enter")[0]["t"].get<double>(), 2.0, 0.05);
    ASSERT_EQ(calls("StrtStg").size(), 1u);
    EXPECT_NEAR(calls("StrtStg")[0]["t"].get<double>(), 3.5, 0.05) << "play starts 3.5 s in";

    // 20 + 20 + 10 aliens make the wave of 50 that the clearing test below counts.
    EXPECT_EQ(tagged("Alien0").size(), 20u);
    EXPECT_EQ(tagged("Alien1").size(), 20u);
    EXPECT_EQ(tagged("Alien2").size(), 10u);

    // Once play runs the wave marches right, meets the right reset marker, turns and steps down.
    const auto turns = all("contact", [](const Json& e) {
        // The marker can be on either side of the contact, so the tag tested is the one on the
        // other side; rfind with position 0 is a prefix test that accepts Alien0, Alien1 and
        // Alien2.
        return (e["a"]["tag"] == "R_HorizReset" || e["b"]["tag"] == "R_HorizReset") &&
               std::string(e["a"]["tag"] == "R_HorizReset" ? e["b"]["tag"] : e["a"]["tag"]).rfind("Alien", 0) == 0;
    });
    ASSERT_FALSE(turns.empty());
    EXPECT_GT(turns[0]["t"].get<double>(), 3.5);
    // A turn can bring several contacts, since more than one alien may reach the marker, so turns
    // are counted by the calls of rstMvement; a second call would mean a second step down and
    // break the height check below.
    EXPECT_EQ(calls("rstMvement").size(), 1u) << "one turn so far";
    const Json wave = named("AlienWave");
    EXPECT_LT(wave["position"][0].get<double>(), 1.0) << "marching back to the left";
    // 3.3 - 0.19 = 3.11 after a single step down.
    EXPECT_NEAR(wave["position"][1].get<double>(), kWaveHomeY - kWaveStep, 1e-3);

    const auto low = sounds("march_low"), high = sounds("march_high");
    ASSERT_FALSE(low.empty());
    ASSERT_FALSE(high.empty());
    EXPECT_GT(low[0]["t"].get<double>(), 3.5);
    EXPECT_LT(low[0]["t"].get<double>(), high[0]["t"].get<double>()) << "the notes alternate, the low one first";

    EXPECT_EQ(textOf("ScoreLabel"), "000000");
    EXPECT_EQ(textOf("BestLabel"), "000000");
    for (const char* icon : {"Life0", "Life1", "Life2"}) {
        EXPECT_TRUE(switched(icon, false).empty()) << icon;
        EXPECT_TRUE(named(icon)["active"].get<bool>()) << icon;
    }
}

struct Firing {
    const char* name;
    std::string script;        // two presses, the second while the first shot is in the air
    size_t shots;              // shots fired by the end
    bool secondAtFirstContact; // the second shot leaves as the first one lands
};

void PrintTo(const Firing& f, std::ostream* os) { *os << f.name; }

class Shooter1Firing : public Shooter1Run, public ::testing::WithParamInterface<Firing> {};

// The cannon stands under the wave's third column from the left; the bottom row there is a
// one-point alien.
TEST_P(Shooter1Firing, AShotKillsTheAlienAboveAndScoresIt) {
    const Firing& f = GetParam();
    // The run ends 1.1 s after the second press, so a shot owed from that press has time to leave
    // and perhaps to hit.
    ASSERT_NO_FATAL_FAILURE(play(f.script, 5.3));

    const auto shots = made("Shot");
    ASSERT_EQ(shots.size(), f.shots);
    EXPECT_NEAR(shots[0]["t"].get<double>(), 4.0, 0.02);
    EXPECT_NEAR(shots[0]["x"].get<double>(), kCannonStartX, 1e-4) << "from the cannon's muzzle";
    EXPECT_GT(shots[0]["y"].get<double>(), kCannonY);
    ASSERT_EQ(sounds("zap").size(), f.shots);

    const auto killed = all("destroy", [](const Json& e) { return std::string(e["tag"]).rfind("Alien", 0) == 0; });
    // The second shot of the button case may hit or miss the moving wave, so one or two kills are
    // accepted and the expected score follows from their number.
    ASSERT_GE(killed.size(), 1u);
    EXPECT_EQ(killed[0]["tag"], "Alien0") << "the bottom row";
    const auto bursts = made("AlienBurst");
    ASSERT_EQ(bursts.size(), killed.size()) << "one burst an alien";
    EXPECT_NEAR(bursts[0]["t"].get<double>(), killed[0]["t"].get<double>(), 1e-6);
    EXPECT_NEAR(bursts[0]["x"].get<double>(), kCannonStartX, 0.3);
    EXPECT_EQ(sounds("alien_pop").size(), killed.size());
    if (f.secondAtFirstContact) {
        EXPECT_NEAR(shots[1]["t"].get<double>(), killed[0]["t"].get<double>(), 0.02) << "the owed press";
    }

    // At most two shots are fired, so two kills are the only other case; the text then needs both
    // aliens to be worth one point.
    const std::string points = killed.size() == 1 ? "000001" : "000002";
    EXPECT_EQ(textOf("ScoreLabel"), points);
    EXPECT_EQ(textOf("BestLabel"), points);
    // The best score may be stored more than once in a run, so only the last stored value has to
    // match.
    const auto stored = all("prefs", [](const Json& e) { return e["key"] == "TopScore"; });
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back()["value"], static_cast<int>(killed.size()));
}

// Both cases press again 0.2 s after the first shot: the space key's second press is dropped while
// that shot flies, the button's is kept and fires when it lands.
INSTANTIATE_TEST_SUITE_P(
    Shooter1, Shooter1Firing,
    ::testing::Values(Firing{"SpaceKey", at(4.0, "key space") + at(4.2, "key space"), 1, false},
                      Firing{"FireButton", at(4.0, "click FireButton") + at(4.2, "click FireButton"), 2, true}),
    [](const ::testing::TestParamInfo<Firing>& info) { return std::string(info.param.name); });

struct Steering {
    const char* name;
    std::string script;  // held from 3.6 s to 4.6 s, longer than a crossing of the stage takes
    int side;            // -1 left, +1 right
};

void PrintTo(const Steering& s, std::ostream* os) { *os << s.name; }

class Shooter1Steering : public Shooter1Run, public ::testing::WithParamInterface<Steering> {};

TEST_P(Shooter1Steering, HoldingAControlTakesTheCannonToTheMarkersMargin) {
    const Steering& s = GetParam();
    ASSERT_NO_FATAL_FAILURE(play(s.script, 4.8));
    ASSERT_EQ(made("Player").size(), 1u);
    const double x = named("Player")["position"][0].get<double>();
    // Multiplying by side mirrors the left case, so one pair of limits serves both. Going right,
    // 44 steps of about 0.105 from x -1.35 end near 3.28, between 3.2 and about 3.305; going left,
    // 18 steps end near -3.24.
    EXPECT_GE(s.side * x, kCannonLimit) << "up to the margin";
    EXPECT_LT(s.side * x, kCannonLimit + kCannonStep) << "and at most one step inside it";
}

INSTANTIATE_TEST_SUITE_P(
    Shooter1, Shooter1Steering,
    ::testing::Values(Steering{"KeyA", at(3.6, "key-down a") + at(4.6, "key-up a"), -1},
                      Steering{"KeyD", at(3.6, "key-down d") + at(4.6, "key-up d"), +1},
                      Steering{"LeftButton", at(3.6, "press LeftButton") + at(4.6, "release LeftButton"), -1},
                      Steering{"RightButton", at(3.6, "press RightButton") + at(4.6, "release RightButton"), +1}),
    [](const ::testing::TestParamInfo<Steering>& info) { return std::string(info.param.name); });

TEST_F(Shooter1Run, AlienShotsTakeTheLivesOneByOneAndTheLastShowsTheGameOverDisplay) {
    ASSERT_NO_FATAL_FAILURE(play("", 120));
    const double over = gameOverAt();
    ASSERT_GT(over, 0) << "a cannon that never moves is shot down four times";

    const auto lost = all("destroy", [](const Json& e) { return e["tag"] == "Player"; });
    const auto cannons = made("Player");
    ASSERT_EQ(lost.size(), 4u);
    ASSERT_EQ(cannons.size(), 4u) << "the first and three replacements";
    const char* icons[] = {"Life2", "Life1", "Life0"};
    for (size_t i = 0; i < lost.size(); ++i) {
        const double t = lost[i]["t"].get<double>();
        // The contact and the destruction are expected in the same frame, so their times are
        // compared exactly; the id ties the contact to this very cannon, and the alien shot may be
        // on either side.
        const auto hits = all("contact", [&](const Json& e) {
            return e["kind"] == "collision" && e["t"] == lost[i]["t"] &&
                   ((e["a"]["tag"] == "AlnFre" && e["b"]["id"] == lost[i]["id"]) ||
                    (e["b"]["tag"] == "AlnFre" && e["a"]["id"] == lost[i]["id"]));
        });
        EXPECT_EQ(hits.size(), 1u) << "cannon " << i << " was hit by an alien shot";
        // Only the first three losses have a next cannon and an icon, so i + 1 and icons[i] stay
        // in range; the icons go off from Life2 down to Life0.
        if (i < 3) {
            EXPECT_NEAR(cannons[i + 1]["t"].get<double>() - t, 2.0, 0.05) << "a replacement 2 s later";
            const auto off = switched(icons[i], false);
            ASSERT_EQ(off.size(), 1u) << icons[i];
            EXPECT_NEAR(off[0]["t"].get<double>(), t, 0.02);
        } else {
            EXPECT_NEAR(over, t, 0.02) << "the last life lost";
        }
    }

    EXPECT_EQ(made("ShipBlast").size(), 4u) << "each cannon blows up";
    EXPECT_EQ(textOf("GameOverScore"), "Score : 000") << "three digits on the game-over display";
    EXPECT_EQ(textOf("GameOverBest"), "Best : 000000");
    EXPECT_TRUE(made("AlnFre").back()["t"].get<double>() < over) << "the wave stops firing";
    for (const char* button : {"NewGameButton", "TitleButton"}) EXPECT_TRUE(named(button)["active"].get<bool>());
}

TEST_F(Shooter1Run, TheGameOverDisplayShowsTheScoreInThreeDigitsAndTheStoredBest) {
    // A busy spell, then the cannon leaves the right base's cover for the gap beside the middle
    // one, where it is left to the alien shots.
    ASSERT_NO_FATAL_FAILURE(play(busyPlayer(3.6, 12) + at(12, "key-down a") + at(12.3, "key-up a"), 150));
    ASSERT_GT(gameOverAt(), 0);
    const std::string score = textOf("ScoreLabel");
    ASSERT_EQ(score.size(), 6u);
    // stoi reads in base ten, so the leading zeros do no harm: 000012 gives 12.
    const int points = std::stoi(score);
    ASSERT_GT(points, 0);
    // The format %03d sets a least width, not a greatest: 1000 would print four digits, so the
    // three-digit check needs a score below that.
    ASSERT_LT(points, 1000);
    char three[8], six[8];
    std::snprintf(three, sizeof three, "%03d", points);
    std::snprintf(six, sizeof six, "%06d", points);
    EXPECT_EQ(textOf("GameOverScore"), std::string("Score : ") + three);
    EXPECT_EQ(textOf("GameOverBest"), std::string("Best : ") + six);
    // The stored best equals this run's points, so the run has to start without a higher best.
    EXPECT_EQ(dump["prefs"]["TopScore"], points);
}

struct Leaving {
    const char* button;
    const char* scene;
};

void PrintTo(const Leaving& l, std::ostream* os) { *os << l.button; }

class Shooter1Leaving : public Shooter1Run, public ::testing::WithParamInterface<Leaving> {};

TEST_P(Shooter1Leaving, AGameOverButtonLoadsItsScene) {
    // The stage is played twice: this run finds the moment of game over, and the next one clicks a
    // second after it. That works only if the same input gives the same game, as the click changes
    // nothing before that moment.
    ASSERT_NO_FATAL_FAILURE(play("", 120));
    const double over = gameOverAt();
    ASSERT_GT(over, 0);

    ASSERT_NO_FATAL_FAILURE(play(at(over + 1, std::string("click ") + GetParam().button), over + 2.5));
    const auto loads = scenes();
    ASSERT_EQ(loads.size(), 2u);
    // NewGameButton loads the scene the run began with, so the count of two loads, not the name
    // alone, shows that it was loaded again.
    EXPECT_EQ(loads[1]["name"], GetParam().scene);
    EXPECT_NEAR(loads[1]["t"].get<double>(), over + 1.75, 0.05) << "0.75 s after the press";
}

INSTANTIATE_TEST_SUITE_P(Shooter1, Shooter1Leaving,
                         ::testing::Values(Leaving{"NewGameButton", "Shooter1"}, Leaving{"TitleButton", "Title"}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.button); });

TEST_F(Shooter1Run, AClearedWaveLoadsTheSecondStageFourSecondsLater) {
    ASSERT_NO_FATAL_FAILURE(play(busyPlayer(3.6, 90), 90));
    const auto cleared = switched("StageClearDisplay", true);
    ASSERT_FALSE(cleared.empty()) << "a busy player clears the wave";
    const double clearAt = cleared[0]["t"].get<double>();

    // The run goes on to 90 s, past the clearing, so kills in whatever follows are kept out of the
    // count.
    const auto killed = all("destroy", [&](const Json& e) {
        return std::string(e["tag"]).rfind("Alien", 0) == 0 && e["t"].get<double>() <= clearAt;
    });
    ASSERT_EQ(killed.size(), 50u);
    EXPECT_NEAR(clearAt - killed.back()["t"].get<double>(), 0.1, 0.05) << "counted 0.1 s after the last";
    EXPECT_FALSE(sounds("stage_clear").empty());

    const auto loads = scenes();
    // The rest of the run may load further scenes, so at least two loads are asked for and the
    // second is looked at.
    ASSERT_GE(loads.size(), 2u);
    EXPECT_EQ(loads[1]["name"], "Shooter2");
    EXPECT_NEAR(loads[1]["t"].get<double>() - clearAt, 4.0, 0.05);
}

TEST_F(Shooter1Run, TheTitlesShooterButtonLeadsHere) {
    ASSERT_NO_FATAL_FAILURE(play(at(1.5, "click ShooterButton"), 3, "Title"));
    const auto loads = scenes();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]["name"], "Shooter1");
    // The click at 1.5 s plus the same 0.75 s delay as the game-over buttons gives 2.25 s.
    EXPECT_NEAR(loads[1]["t"].get<double>(), 2.25, 0.05);
}

}  // namespace
}  // namespace hop::test
