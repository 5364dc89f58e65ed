// The front end played through the hopshot binary: from the loading scene to the title, into
// a stage, pause and resume, leave for the title, and a music switch that stays off in the
// next run with the same data folder.

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <algorithm>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::json;

class FrontendScenario : public ::testing::Test {
protected:
    /// Runs the game headless from its first scene with the input script, returning the exit status.
    /// The player is named on the command line, so that the first sign-in asks nobody.
    int run(const std::string& seconds, const std::string& input, const std::vector<std::string>& extra) {
        scratch.write("input.txt", input);
        std::vector<std::string> args{"--headless", "--seconds", seconds, "--data-dir", (scratch.path() / "data").string(),
                                      "--input", (scratch.path() / "input.txt").string(), "--player", "Tester"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProcessResult r = runHopshot(std::move(args), scratch.path());
        err = r.err;
        return r.status;
    }

    static const Json* objectNamed(const Json& state, const std::string& name) {
        for (const Json& o : state["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }

    TempFolder scratch;
    std::string err;
};

TEST_F(FrontendScenario, LoadingTitleStagePauseLeaveAndAMusicSwitchRemembered) {
    const auto tracePath = scratch.path() / "trace.jsonl";
    ASSERT_EQ(run("8.5",
                  "4.0 click PlayButton\n"
                  "5.5 click PauseButton\n"
                  "6.0 click PauseButton\n"
                  "6.5 key escape\n"
                  "7.0 click LeaveButton\n"
                  "8.0 click MusicSwitch\n",
                  {"--trace", tracePath.string()}),
              0)
        << err;
    const std::vector<Json> events = readTrace(tracePath);
    auto all = [&](const std::string& kind) {
        std::vector<Json> out;
        for (const Json& e : events)
            if (e["ev"] == kind) out.push_back(e);
        return out;
    };

    std::vector<std::string> scenes;
    std::vector<double> sceneTimes;
    for (const Json& e : all("scene")) scenes.push_back(e["name"]), sceneTimes.push_back(e["rt"]);
    ASSERT_THAT(scenes, ElementsAre("Loading", "Title", "Crossing1", "Title"));
    EXPECT_NEAR(sceneTimes[1], 3.0, 0.05);   // the loading scene's wait
    EXPECT_NEAR(sceneTimes[2], 4.75, 0.05);  // 0.75 s after the click on the play button
    EXPECT_NEAR(sceneTimes[3], 7.0, 0.05);

    // Pause, resume; the back key stops the game, and leaving runs time again before the load.
    std::vector<float> scales;
    for (const Json& e : all("timescale")) scales.push_back(e["value"]);
    EXPECT_THAT(scales, ElementsAre(0.0f, 1.0f, 0.0f, 1.0f));
    const auto lastScale = std::find_if(events.rbegin(), events.rend(), [](const Json& e) { return e["ev"] == "timescale"; });
    const auto lastScene = std::find_if(events.rbegin(), events.rend(), [](const Json& e) { return e["ev"] == "scene"; });
    EXPECT_GT(lastScale - events.rbegin(), lastScene - events.rbegin());  // the time scale came first
    EXPECT_EQ((*lastScale)["f"], (*lastScene)["f"]);
    std::vector<bool> leaveDialog;
    for (const Json& e : all("active"))
        if (e["name"] == "LeaveDialog") leaveDialog.push_back(e["on"]);
    EXPECT_THAT(leaveDialog, ElementsAre(true));

    // The stage's tune is gone once the title is back; the title's own tune plays again.
    std::vector<std::pair<std::string, double>> tunes;  // (made or gone, when)
    for (const Json& e : events)
        if ((e["ev"] == "create" || e["ev"] == "destroy") && e["tag"] == "GameMusic")
            tunes.emplace_back(e["ev"], e["rt"].get<double>());
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_EQ(tunes[0].first, "create");
    EXPECT_NEAR(tunes[0].second, 4.75, 0.05);
    EXPECT_EQ(tunes[1].first, "destroy");
    EXPECT_NEAR(tunes[1].second, 7.0, 0.05);

    // The switch turned the title music off and remembered it, and only for its own channel.
    std::vector<std::pair<std::string, int>> prefs;
    for (const Json& e : all("prefs")) prefs.emplace_back(e["key"], e["value"]);
    EXPECT_THAT(prefs, ElementsAre(std::pair<std::string, int>{"MusicStatus", 1}));
    const std::vector<Json> volumes = all("volume");
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back()["value"], 0.0);
    EXPECT_NEAR(volumes.back()["rt"].get<double>(), 8.0, 0.05);

    // The next run from the same data folder starts the title music silent, the switch off.
    const auto dumpPath = scratch.path() / "state.json";
    ASSERT_EQ(run("3.5", "", {"--dump-state", dumpPath.string()}), 0) << err;
    const Json state = Json::parse(readFile(dumpPath));
    EXPECT_EQ(state["scene"], "Title");
    EXPECT_EQ(state["prefs"]["MusicStatus"], 1);
    EXPECT_FALSE(state["prefs"].contains("Mus_Status"));
    const Json* musicSwitch = objectNamed(state, "MusicSwitch");
    const Json* gameMusicSwitch = objectNamed(state, "GameMusicSwitch");
    ASSERT_TRUE(musicSwitch && gameMusicSwitch);
    EXPECT_EQ((*musicSwitch)["value"], 0.0);
    EXPECT_EQ((*gameMusicSwitch)["value"], 1.0);
    int tracks = 0;
    for (const Json& o : state["objects"])
        if (o["tag"] == "Music") {
            ++tracks;
            EXPECT_EQ(o["volume"], 0.0);
        }
    EXPECT_EQ(tracks, 1);
}

TEST_F(FrontendScenario, TheHowToPlayPanelOpensOnItsButtonAndClosesOnTheBackKeyOrATap) {
    const auto tracePath = scratch.path() / "trace.jsonl";
    ASSERT_EQ(run("4",
                  "1.0 click HowToPlayButton\n"
                  "1.5 key escape\n"
                  "2.0 click HowToPlayButton\n"
                  "2.5 click PlayButton\n"  // lands on the open panel and closes it
                  "3.0 click PlayButton\n",
                  {"--scene", "Title", "--trace", tracePath.string()}),
              0)
        << err;
    std::vector<std::pair<bool, double>> panel;
    std::vector<std::string> scenes;
    double stageAt = -1;
    for (const Json& e : readTrace(tracePath)) {
        if (e["ev"] == "active" && e["name"] == "HowToPlayPanel") panel.emplace_back(e["on"], e["rt"].get<double>());
        if (e["ev"] == "scene") {
            scenes.push_back(e["name"]);
            stageAt = e["rt"].get<double>();
        }
    }
    ASSERT_EQ(panel.size(), 4u);
    const double at[] = {1.0, 1.5, 2.0, 2.5};
    for (size_t i = 0; i < panel.size(); ++i) {
        EXPECT_EQ(panel[i].first, i % 2 == 0) << i;
        EXPECT_NEAR(panel[i].second, at[i], 0.05) << i;
    }
    // Only the second press of the play button, with the panel closed, leads to the stage.
    EXPECT_THAT(scenes, ElementsAre("Title", "Crossing1"));
    EXPECT_NEAR(stageAt, 3.75, 0.05);
}

TEST_F(FrontendScenario, QuitButtonEndsTheRunAtOnce) {
    const auto tracePath = scratch.path() / "trace.jsonl";
    ASSERT_EQ(run("20", "4.0 click QuitButton\n", {"--trace", tracePath.string()}), 0) << err;
    const std::vector<Json> events = readTrace(tracePath);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["ev"], "quit");
    EXPECT_NEAR(events.back()["rt"].get<double>(), 4.0, 0.05);
}

}  // namespace
}  // namespace hop::test
