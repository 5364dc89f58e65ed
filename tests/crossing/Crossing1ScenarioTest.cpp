// The first crossing stage as a player meets it: the built-in Crossing1 scene run headless by
// the hopshot binary with scripted taps on the direction pad, read back from the trace.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <ostream>
#include <string>
#include <vector>

namespace hop::test {
namespace {

using Json = nlohmann::json;

// Taps on the pad's up button, `count` of them 0.3 s apart from `from` seconds on.
std::string upTaps(double from, int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += std::to_string(from + 0.3 * i) + " click PadUp\n";
    return script;
}

struct Scenario {
    const char* name;
    std::string script;
    double seconds;
    std::vector<std::string> frogMeets;  // the first frog's contacts, in order
    const char* scoreShown;              // the score label's last text
    bool lifeLost;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class Crossing1Run : public ::testing::Test {
protected:
    // Plays Crossing1 with the input script, keeping the trace's events.
    void play(const std::string& script, double seconds) {
        folder.write("input.txt", script);
        const auto trace = folder.path() / "trace.jsonl";
        const int status = runHopshot({"--headless", "--scene", "Crossing1", "--seconds", std::to_string(seconds),
                                       "--seed", "7", "--data-dir", folder.path().string(), "--input",
                                       (folder.path() / "input.txt").string(), "--trace", trace.string()},
                                      folder.path()).status;
        ASSERT_EQ(status, 0);
        events = readTrace(trace);
    }

    std::vector<Json> all(const std::string& ev) const {
        std::vector<Json> found;
        for (const Json& e : events)
            if (e["ev"] == ev) found.push_back(e);
        return found;
    }

    /// The first frog's id, or -1 when none was made.
    int firstFrog() const {
        for (const Json& e : all("create"))
            if (e["tag"] == "Player") return e["id"].get<int>();
        return -1;
    }

    /// The last text written into the named label up to `until` seconds.
    std::string textOf(const std::string& label, double until = 1e9) const {
        std::string shown;
        for (const Json& e : all("text"))
            if (e["name"] == label && e["t"].get<double>() <= until) shown = e["text"];
        return shown;
    }

    /// When the named label first showed `text`, or -1 when it never did.
    double whenShown(const std::string& label, const std::string& text) const {
        for (const Json& e : all("text"))
            if (e["name"] == label && e["text"] == text) return e["t"].get<double>();
        return -1;
    }

    TempFolder folder;
    std::vector<Json> events;
};

class Crossing1Scenario : public Crossing1Run, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Crossing1Scenario, PlaysOut) {
    const Scenario& s = GetParam();
    ASSERT_NO_FATAL_FAILURE(play(s.script, s.seconds));

    std::vector<Json> frogs;
    for (const Json& e : all("create"))
        if (e["tag"] == "Player") frogs.push_back(e);
    ASSERT_FALSE(frogs.empty());
    EXPECT_GE(frogs[0]["t"].get<double>(), 2.0) << "the first frog comes after the stage's opening wait";
    EXPECT_LT(frogs[0]["t"].get<double>(), 2.1);
    EXPECT_NEAR(frogs[0]["x"].get<double>(), 0.0, 1e-4);
    EXPECT_NEAR(frogs[0]["y"].get<double>(), -3.5, 1e-4) << "on the start bank's row";
    const int firstFrog = frogs[0]["id"].get<int>();

    std::vector<std::string> met;
    double lostAt = -1;
    for (const Json& e : events) {
        if (e["ev"] == "contact") {
            if (e["a"]["id"] == firstFrog) met.push_back(e["b"]["tag"]);
            if (e["b"]["id"] == firstFrog) met.push_back(e["a"]["tag"]);
        }
        if (e["ev"] == "destroy" && e["id"] == firstFrog) lostAt = e["t"].get<double>();
    }
    EXPECT_EQ(met, s.frogMeets);

    std::string score = "0";
    for (const Json& e : all("text"))
        if (e["name"] == "ScoreLabel") score = e["text"];
    EXPECT_EQ(score, s.scoreShown) << "one point a hop up";

    bool iconGone = false;
    for (const Json& e : all("active"))
        if (e["name"] == "Life2" && e["on"] == false) iconGone = true;
    EXPECT_EQ(iconGone, s.lifeLost) << "the last spare-life icon";
    if (s.lifeLost) {
        ASSERT_GE(lostAt, 0) << "the frog is gone";
        ASSERT_EQ(frogs.size(), 2u) << "a new frog follows the lost one";
        EXPECT_NEAR(frogs[1]["t"].get<double>() - lostAt, 2.0, 0.1);
    } else {
        EXPECT_EQ(frogs.size(), 1u);
        EXPECT_LT(lostAt, 0) << "the frog is still in play";
    }
}

// Traffic runs the same way every time, so these hop times meet it the same way.
INSTANTIATE_TEST_SUITE_P(
    Crossing1, Crossing1Scenario,
    ::testing::Values(Scenario{"LeftOnTheStartBank", "", 3.5, {}, "0", false},
                      Scenario{"RunOverOnTheFirstLane", upTaps(2.5, 1), 7, {"RoadKill"}, "1", true},
                      Scenario{"SplashesIntoTheFirstRiverLane", upTaps(4.38, 7), 11, {"MidDetect", "RiverKill"}, "7",
                               true},
                      Scenario{"RidesTurtlesAndALogOffTheSide", upTaps(5.22, 8), 13,
                               {"MidDetect", "RiverObject", "RiverObject", "Kill"}, "8", true}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// Twelve taps up, timed through the traffic: over the road, onto the middle bank, across five
// river lanes on turtles and logs, and into the middle-right home bay.
constexpr double kRouteHome[] = {3.86, 4.12, 4.38, 4.64, 5.45, 5.71, 6.87, 7.13, 8.49, 8.75, 9.01, 9.27};

TEST_F(Crossing1Run, AFrogHomeScoresTwentyFiveWhenItsTextArrivesAndTheNextFrogFollows) {
    std::string script;
    for (double t : kRouteHome) script += std::to_string(t) + " click PadUp\n";
    ASSERT_NO_FATAL_FAILURE(play(script, 14));
    const int frog = firstFrog();
    ASSERT_GE(frog, 0);

    double homeAt = -1;
    for (const Json& e : all("contact")) {
        const Json& other = e["a"]["id"] == frog ? e["b"] : e["a"];
        if ((e["a"]["id"] == frog || e["b"]["id"] == frog) && other["tag"] == "Target2") homeAt = e["t"].get<double>();
    }
    ASSERT_GT(homeAt, 0) << "the route ends in the third home bay";

    std::vector<Json> frogs, homeFrogs, texts;
    for (const Json& e : all("create")) {
        if (e["tag"] == "Player") frogs.push_back(e);
        if (e["template"] == "HomeFrog") homeFrogs.push_back(e);
        if (e["template"] == "TEXT_25") texts.push_back(e);
    }
    ASSERT_EQ(homeFrogs.size(), 1u);
    EXPECT_NEAR(homeFrogs[0]["x"].get<double>(), 0.9, 1e-3) << "sitting in the bay it reached";
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]["t"].get<double>(), homeAt, 1e-6);

    EXPECT_EQ(textOf("ScoreLabel", homeAt + 1.9), "12") << "a point a hop, the home's points still in flight";
    EXPECT_EQ(textOf("ScoreLabel"), "37");
    EXPECT_NEAR(whenShown("ScoreLabel", "37") - homeAt, 2.0, 0.05);

    ASSERT_EQ(frogs.size(), 2u);
    EXPECT_NEAR(frogs[1]["t"].get<double>() - homeAt, 0.5, 0.05);
    EXPECT_NEAR(frogs[1]["y"].get<double>(), -3.5, 1e-4);
}

TEST_F(Crossing1Run, TheClockRunsOutIntoGameOverAndTheScoreIsStoredAsTheBest) {
    // One hop up and straight back, between the cars: one point, then the frog sits it out.
    ASSERT_NO_FATAL_FAILURE(play("2.3 click PadUp\n2.6 click PadDown\n", 124));
    EXPECT_EQ(textOf("ClockRed"), "00:00");
    const double outAt = whenShown("ClockRed", "00:00");
    EXPECT_NEAR(outAt, 122.0, 0.1) << "120 seconds of play from the first frog on";

    bool gameOver = false;
    for (const Json& e : all("active"))
        if (e["name"] == "GameOverDisplay" && e["on"] == true) gameOver = e["t"].get<double>() >= outAt;
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(textOf("GameOverScore"), "Score : 1");

    std::vector<Json> stored;
    for (const Json& e : all("prefs"))
        if (e["key"] == "TopScore") stored.push_back(e);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["value"], 1);
    EXPECT_NE(readFile(folder.path() / "prefs.json").find("TopScore"), std::string::npos);
}

// The keys a desktop player tries first hop the frog as the pad does: the arrows and W, A, S, D,
// each press one hop, and a key held down hops once.
TEST_F(Crossing1Run, TheArrowKeysAndWasdHopTheFrog) {
    constexpr float kRow = 0.7f;  // a twelfth of the way from the start bank to the far bank
    struct Case {
        const char* script;
        float x, y;         // where the frog sits at 3.2 s
        const char* score;  // one point a hop up
    } cases[] = {
        // Up between the cars and straight back down, as in the clock test.
        {"2.3 key up\n2.6 key down\n", 0, -3.5f, "1"},
        {"2.3 key w\n2.6 key s\n", 0, -3.5f, "1"},
        {"2.3 key left\n", -kRow, -3.5f, "0"},
        {"2.3 key right\n2.6 key d\n", 2 * kRow, -3.5f, "0"},
        {"2.3 key a\n", -kRow, -3.5f, "0"},
        {"2.3 key-down left\n3.1 key-up left\n", -kRow, -3.5f, "0"},  // held through two hop locks
    };
    for (const Case& c : cases) {
        folder.write("input.txt", c.script);
        const auto state = folder.path() / "state.json";
        ASSERT_EQ(runHopshot({"--headless", "--scene", "Crossing1", "--seconds", "3.2", "--seed", "7", "--data-dir",
                              folder.path().string(), "--input", (folder.path() / "input.txt").string(),
                              "--dump-state", state.string()},
                             folder.path())
                      .status,
                  0);
        const Json dump = Json::parse(readFile(state));
        const Json* frog = nullptr;
        const Json* score = nullptr;
        for (const Json& o : dump["objects"]) {
            if (o["tag"] == "Player") frog = &o;
            if (o["name"] == "ScoreLabel") score = &o;
        }
        ASSERT_TRUE(frog && score) << c.script;
        EXPECT_NEAR((*frog)["position"][0].get<float>(), c.x, 1e-3) << c.script;
        EXPECT_NEAR((*frog)["position"][1].get<float>(), c.y, 1e-3) << c.script;
        EXPECT_EQ((*score)["text"], c.score) << c.script;
    }
}

// A newcomer's first stage shows the hop hint over the pad until the first hop, a tap before
// any frog is there included (the frog drops it); the next stage, or the next run, never again.
TEST_F(Crossing1Run, TheHopHintShowsUntilTheFirstHopAndNeverAgain) {
    ASSERT_NO_FATAL_FAILURE(play("1.0 click PadUp\n2.5 key left\n", 3));
    std::vector<std::pair<bool, double>> hint;
    for (const Json& e : all("active"))
        if (e["name"] == "HopHint") hint.emplace_back(e["on"], e["t"].get<double>());
    ASSERT_EQ(hint.size(), 1u) << "shown from the start, gone once";
    EXPECT_FALSE(hint[0].first);
    EXPECT_NEAR(hint[0].second, 2.5, 0.05) << "at the hop, not at the tap that came before the frog";
    std::vector<Json> stored;
    for (const Json& e : all("prefs"))
        if (e["key"] == "CrossingHintSeen") stored.push_back(e);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["value"], 1);

    // The same player's next run: off before the first frame is drawn, whatever they do.
    for (const char* scene : {"Crossing1", "Crossing2"}) {
        const auto state = folder.path() / "state.json";
        ASSERT_EQ(runHopshot({"--headless", "--scene", scene, "--frames", "1", "--data-dir", folder.path().string(),
                              "--dump-state", state.string()},
                             folder.path())
                      .status,
                  0);
        bool found = false;
        const Json dump = Json::parse(readFile(state));
        for (const Json& o : dump["objects"])
            if (o["name"] == "HopHint") {
                found = true;
                EXPECT_FALSE(o["active"].get<bool>()) << scene;
            }
        EXPECT_TRUE(found) << scene;
    }
}

}  // namespace
}  // namespace hop::test
