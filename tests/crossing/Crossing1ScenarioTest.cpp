// The first crossing stage as a player meets it: the built-in Crossing1 scene run headless by
// the hopshot binary with a scripted tap on the direction pad, read back from the trace.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <fstream>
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

class Crossing1Scenario : public ::testing::TestWithParam<Scenario> {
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
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(Json::parse(line));
    }

    std::vector<Json> all(const std::string& ev) const {
        std::vector<Json> found;
        for (const Json& e : events)
            if (e["ev"] == ev) found.push_back(e);
        return found;
    }

    TempFolder folder;
    std::vector<Json> events;
};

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

}  // namespace
}  // namespace hop::test
