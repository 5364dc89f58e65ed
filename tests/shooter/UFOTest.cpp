// The roaming UFO through the real frame loop, watched frame by frame: the wait with weapon
// and sound off, the four linear glides to attack positions with the bob between them, the exit
// that begins with the fourth glide (the leaving sound, the easeInCubic rise, removal 8 s on),
// the weapon's bursts of 2 or 3 s, and the attack positions appended behind the scene's own.

#include "tests/shooter/ShooterFixtures.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hop::test {
namespace {

constexpr double kEps = 1e-6;

struct UfoOptions {
    float minimumTime = 1, maximumTime = 1;
    float startMovingDelay = 1.5f;
    /// Entries the scene data puts in the list itself, ahead of the eight positions.
    bool sceneEntries = false;
};

/// Attack position k stands at x = -3.5 + k, y = 2 + 0.25 k; the scene's own entries at x 10 and 11.
double attackX(int k) { return -3.5 + k; }
double attackY(int k) { return 2 + 0.25 * k; }

/// The UFO at (0, 4) with its weapon and flying sound as children (both on in the scene), its
/// eight attack positions and the leaving sound's template, which stands at (3, 4.5).
void writeUfo(const ShooterGame& g, UfoOptions o) {
    g.templ("LeaveSound", R"({"name": "LeaveSound", "position": [3, 4.5]})");
    std::string positions, settings;
    for (int k = 0; k < 8; ++k) {
        positions += R"(, {"name": "A)" + std::to_string(k) + R"(", "position": [)" + std::to_string(attackX(k)) +
                     ", " + std::to_string(attackY(k)) + "]}";
        settings += R"(, "attackPosition)" + std::to_string(k) + R"(": "A)" + std::to_string(k) + R"(")";
    }
    g.scene("Sky", R"([
        {"name": "UFO", "tag": "UFO", "position": [0, 4], "components": [{"type": "UFOmovement",
          "minimumTime": )" + std::to_string(o.minimumTime) + R"(, "maximumTime": )" + std::to_string(o.maximumTime) + R"(,
          "startMovingDelay": )" + std::to_string(o.startMovingDelay) + R"(, "weaponObject": "Weapon",
          "SFX_Object": "Hum", "SFX_UfoRemove": "LeaveSound",
          "attackPostionList": )" + (o.sceneEntries ? R"(["Extra0", "Extra1"])" : "[]") + settings + R"(}],
          "children": [{"name": "Weapon"}, {"name": "Hum"}]},
        {"name": "Extra0", "position": [10, 0]},
        {"name": "Extra1", "position": [11, 0]})" + positions + "]");
}

/// One UFO's whole life, sampled after every frame.
class UfoRun {
public:
    UfoRun(uint64_t seed, UfoOptions options) : g(kSixtyFourth, seed) {
        writeUfo(g, options);
        g.start("Sky");
        samples[0] = g.find("UFO").position();
        while (g.exists("UFO") && g.now() < 120) {
            g.runFrames(1);
            if (g.exists("UFO")) samples[key(g.now())] = g.find("UFO").position();
        }
        allowedAt = g.callTimes("allowMovement").at(0);
        // The first glide begins in the frame step after movement is allowed; the others at the
        // delayed moveUFO calls, the last of which repeats the exit.
        glideStarts.push_back(allowedAt + kSixtyFourth);
        for (double t : g.callTimes("moveUFO")) glideStarts.push_back(t);
        bobStarts = g.callTimes("StartPingPongEffect");
        for (const Json& e : g.events("destroy"))
            if (e["name"] == "UFO") goneAt = e["t"].get<double>();
    }

    /// Where the UFO was after the frame that ended at time t.
    Vec3 at(double t) const {
        const auto found = samples.find(key(t));
        if (found == samples.end()) throw std::runtime_error("no sample at " + std::to_string(t));
        return found->second;
    }
    /// The attack position whose x the UFO stands on, or -1.
    static int positionAtX(double x) {
        for (int k = 0; k < 8; ++k)
            if (std::abs(x - attackX(k)) < 1e-4) return k;
        if (std::abs(x - 10) < 1e-4) return 100;
        if (std::abs(x - 11) < 1e-4) return 101;
        return -1;
    }

    ShooterGame g;
    double allowedAt = 0;
    std::vector<double> glideStarts;
    std::vector<double> bobStarts;
    std::optional<double> goneAt;

private:
    static long key(double t) { return std::lround(t * 64); }
    std::map<long, Vec3> samples;
};

/// The bob's offset `u` seconds after it began: up 0.35 in 1.75 s and back, for ever.
double bob(double u) {
    if (u <= 0) return 0;
    const double phase = std::fmod(u / 1.75, 2.0);
    return 0.35 * (phase <= 1 ? phase : 2 - phase);
}

TEST(UFO, WaitsWithWeaponAndSoundOffUntilItsStartDelayThenFliesWithTheSoundOn) {
    ShooterGame g;
    writeUfo(g, {});
    g.start("Sky");
    g.runFrames(1);
    EXPECT_FALSE(g.on("Weapon"));
    EXPECT_FALSE(g.on("Hum"));
    // The start step runs in the first frame; movement is allowed 1.5 s after it.
    g.runSeconds(1.5 - kSixtyFourth);
    EXPECT_FALSE(g.on("Hum"));
    EXPECT_EQ(g.find("UFO").position().x, 0.0f);
    EXPECT_EQ(g.find("UFO").position().y, 4.0f);
    g.runFrames(1);
    ASSERT_EQ(g.callTimes("allowMovement").size(), 1u);
    EXPECT_DOUBLE_EQ(g.callTimes("allowMovement")[0], kSixtyFourth + 1.5);
    EXPECT_TRUE(g.on("Hum"));
    EXPECT_FALSE(g.on("Weapon")) << "the weapon's first burst comes 2 or 3 s later";
    EXPECT_EQ(g.find("UFO").position().x, 0.0f) << "the first glide begins in the next frame step";
    g.runFrames(2);
    EXPECT_NE(g.find("UFO").position().x, 0.0f);
}

TEST(UFO, GlidesFourTimesBobbingBetweenAndLeavesUpwardsAsTheFourthBegins) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        const UfoRun run(seed, {});
        const std::string what = "seed " + std::to_string(seed);
        ASSERT_EQ(run.glideStarts.size(), 5u) << what << ": four glides and the repeated exit";
        ASSERT_EQ(run.bobStarts.size(), 4u) << what;
        const double exitAt = run.glideStarts[3];
        const double secondExitAt = run.glideStarts[4];

        for (size_t k = 0; k < 4; ++k) {
            const double start = run.glideStarts[k];
            const Vec3 from = run.at(start - kSixtyFourth);
            const Vec3 to = run.at(start + 1);
            const int target = UfoRun::positionAtX(to.x);
            ASSERT_GE(target, 0) << what << ": glide " << k + 1 << " ends on an attack position's x";
            ASSERT_LT(target, 8) << what;
            // Linear: halfway along in half the glide.
            EXPECT_NEAR(run.at(start + 0.5).x, (from.x + to.x) / 2, 1e-4) << what << ": glide " << k + 1;
            EXPECT_NEAR(run.bobStarts[k] - start, 1.1, kSixtyFourth + kEps) << what << ": the bob 0.1 s after the glide";
            if (k == 3) break;
            EXPECT_NEAR(to.y, attackY(target), 1e-4) << what << ": glide " << k + 1;
            const double pause = run.glideStarts[k + 1] - run.bobStarts[k];
            EXPECT_GE(pause, 0.1 - kEps) << what;
            EXPECT_LE(pause, 2.0 + kSixtyFourth + kEps) << what;
            // The first bob request runs on for the rest of the UFO's roaming (each later request
            // is the same and so left out): from the glide's end until the next glide the bob
            // alone moves the UFO.
            for (double t = start + 1; t < run.glideStarts[k + 1] - kEps; t += kSixtyFourth) {
                const Vec3 p = run.at(t);
                EXPECT_NEAR(p.x, to.x, 1e-4) << what << " at " << t;
                const double expected = to.y + bob(t - run.bobStarts[0]) - bob(start + 1 - run.bobStarts[0]);
                ASSERT_NEAR(p.y, expected, 1e-4) << what << " at " << t;
            }
        }

        // The exit: the leaving sound where its template stands, once with the fourth glide and
        // once more with the repeated call; the rise that call sends runs to the end; removal 8 s
        // after the fourth glide began.
        const std::vector<Json> sounds = run.g.creations("LeaveSound");
        ASSERT_EQ(sounds.size(), 2u) << what;
        EXPECT_DOUBLE_EQ(sounds[0]["t"].get<double>(), exitAt) << what;
        EXPECT_DOUBLE_EQ(sounds[1]["t"].get<double>(), secondExitAt) << what;
        EXPECT_EQ(sounds[0]["x"], 3.0) << what;
        EXPECT_EQ(sounds[0]["y"], 4.5) << what;
        ASSERT_TRUE(run.goneAt) << what;
        EXPECT_NEAR(*run.goneAt - exitAt, 8.0, kEps) << what;
        const Vec3 risingFrom = run.at(secondExitAt);
        for (double t = secondExitAt; t < *run.goneAt - kEps; t += kSixtyFourth) {
            const double u = (t - secondExitAt) / 8;
            EXPECT_NEAR(run.at(t).y, risingFrom.y + 20 * u * u * u, 1e-3) << what << " at " << t;
            EXPECT_NEAR(run.at(t).x, risingFrom.x, 1e-4) << what << " at " << t;
        }
        EXPECT_GT(run.at(*run.goneAt - kSixtyFourth).y, risingFrom.y + 5) << what << ": well on its way up";
    }
}

TEST(UFO, GlidesTakeTheirDrawnTimeAndAGlideLongerThanEightSecondsNeverEnds) {
    struct Case {
        float minimumTime, maximumTime;
        bool reachesTheFourth;
    };
    const Case cases[] = {{0.5f, 3, true}, {2, 2, true}, {9, 9, false}};
    for (const Case& c : cases) {
        const UfoRun run(4, {.minimumTime = c.minimumTime, .maximumTime = c.maximumTime});
        const std::string what = std::to_string(c.minimumTime) + " to " + std::to_string(c.maximumTime) + " s";
        ASSERT_GE(run.glideStarts.size(), 4u) << what;
        for (size_t k = 0; k < run.bobStarts.size(); ++k) {
            const double glide = run.bobStarts[k] - 0.1 - run.glideStarts[k];
            EXPECT_GE(glide, c.minimumTime - kEps) << what;
            EXPECT_LE(glide, c.maximumTime + kSixtyFourth + kEps) << what;
        }
        ASSERT_TRUE(run.goneAt) << what;
        EXPECT_NEAR(*run.goneAt - run.glideStarts[3], 8.0, kEps) << what;
        EXPECT_EQ(run.bobStarts.size(), c.reachesTheFourth ? 4u : 3u) << what;
        if (!c.reachesTheFourth) {
            const double x = run.at(*run.goneAt - kSixtyFourth).x;
            const double from = run.at(run.glideStarts[3] - kSixtyFourth).x;
            if (std::abs(x - from) > 1e-4) {
                EXPECT_EQ(UfoRun::positionAtX(x), -1) << what << ": gone on the way";
            }
        }
    }
}

TEST(UFO, ItsWeaponGoesOnAndOffInPhasesOfTwoOrThreeSecondsUntilTheUFOIsGone) {
    // Lengths of the phases that end with the weapon going on, and with it going off.
    std::set<long> offPhases, onPhases;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        const UfoRun run(seed, {.minimumTime = 1, .maximumTime = 3});
        std::vector<Json> switches;
        for (const Json& e : run.g.events("active"))
            if (e["name"] == "Weapon") switches.push_back(e);
        ASSERT_GE(switches.size(), 4u);
        EXPECT_EQ(switches[0]["on"], false) << "off as the UFO starts";
        EXPECT_LT(switches[0]["t"].get<double>(), run.allowedAt);
        double last = run.allowedAt;
        for (size_t i = 1; i < switches.size(); ++i) {
            EXPECT_EQ(switches[i]["on"], i % 2 == 1) << "alternating, on first";
            const double gap = switches[i]["t"].get<double>() - last;
            EXPECT_TRUE(std::abs(gap - 2) < kEps || std::abs(gap - 3) < kEps) << "seed " << seed << ": " << gap;
            (i % 2 == 1 ? offPhases : onPhases).insert(std::lround(gap));
            last = switches[i]["t"].get<double>();
        }
        EXPECT_GT(*run.goneAt - last, 0) << "seed " << seed;
        EXPECT_LE(*run.goneAt - last, 3 + kEps) << "seed " << seed << ": the cycle runs until the UFO is gone";
    }
    EXPECT_EQ(offPhases, (std::set<long>{2, 3})) << "each phase drawn afresh";
    EXPECT_EQ(onPhases, (std::set<long>{2, 3})) << "each phase drawn afresh";
}

TEST(UFO, TheEightPositionsAreAppendedBehindTheScenesOwnEntriesAndTheDrawTakesTheFirstEight) {
    std::set<int> reached;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const UfoRun run(seed, {.minimumTime = 0.5f, .maximumTime = 0.5f, .sceneEntries = true});
        ASSERT_GE(run.glideStarts.size(), 4u);
        for (size_t k = 0; k < 4; ++k) reached.insert(UfoRun::positionAtX(run.at(run.glideStarts[k] + 0.5).x));
    }
    EXPECT_FALSE(reached.count(-1)) << "every glide ends on a listed position";
    EXPECT_FALSE(reached.count(6) || reached.count(7)) << "entries 8 and 9 of the list are never drawn";
    EXPECT_TRUE(reached.count(100) && reached.count(101)) << "the scene's own entries come first";
    EXPECT_GE(reached.size(), 6u);
}

}  // namespace
}  // namespace hop::test
