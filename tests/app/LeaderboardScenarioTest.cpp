// The leaderboard played through the hopshot binary on its default services: the first run
// asks for the player's name as the loading scene starts, a crossing game ends and reports its
// score, the house advert shows two seconds later and is closed, and the game-over display's
// leaderboard button shows the score; the next run with the same data folder signs in without
// asking, and the title's button shows the earlier game's score.

#include "tests/support/TestSupport.h"

#include "engine/store/LeaderboardStore.h"
#include "services/LeaderboardIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace hop::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using Json = nlohmann::json;

const std::string kBoard(LeaderboardIds::leaderboard_quibbetz_rank);

class LeaderboardScenario : public ::testing::Test {
protected:
    /// Runs the whole game headless from its first scene; returns the trace and the state dump.
    void run(const std::string& name, const std::string& seconds, const std::string& input) {
        scratch.write(name + ".txt", input);
        const ProcessResult r = runHopshot({"--headless", "--seconds", seconds, "--seed", "7", "--data-dir", (scratch.path() / "data").string(),
                                            "--input", (scratch.path() / (name + ".txt")).string(),
                                            "--trace", (scratch.path() / (name + ".jsonl")).string(),
                                            "--dump-state", (scratch.path() / (name + ".json")).string(),
                                            "--screenshot", (scratch.path() / (name + ".png")).string() + "@" + seconds},
                                           scratch.path());
        ASSERT_EQ(r.status, 0) << r.err;
        trace = readTrace(scratch.path() / (name + ".jsonl"));
        state = Json::parse(readFile(scratch.path() / (name + ".json")));
    }
    /// The trace's lines of one kind whose `op` is `op` (any op when empty).
    std::vector<Json> lines(const std::string& ev, const std::string& op = "") const {
        std::vector<Json> out;
        for (const Json& e : trace)
            if (e["ev"] == ev && (op.empty() || e["op"] == op)) out.push_back(e);
        return out;
    }
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (const Json& e : lines("log")) out.push_back(e["text"]);
        return out;
    }

    TempFolder scratch;
    std::vector<Json> trace;
    Json state;
};

/// Hops the frog forward every 0.3 s from `from` to `to` seconds: into the traffic, scoring a
/// point for each row, until the last life is gone.
std::string hops(double from, double to) {
    std::ostringstream script;
    for (double t = from; t < to; t += 0.3) script << t << " key space\n";
    return script.str();
}

TEST_F(LeaderboardScenario, TheFirstGameAsksTheNameReportsTheScoreAndTheNextRunShowsIt) {
    // The name dialog opens a second into the loading scene, which waits while it is up.
    run("first", "30",
        "1.5 type Frog King\n"
        "1.8 click SignInOk\n"
        "5.0 click PlayButton\n" +
            hops(8, 22) + "27.5 click Close\n28.5 click LeaderboardButton\n");

    const std::vector<Json> opened = lines("screen", "open");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0]["name"], "name dialog");
    EXPECT_NEAR(opened[0]["rt"].get<double>(), 1.0, 0.05) << "the sign-in goes out a second after the start";
    EXPECT_EQ(opened[1]["name"], "advert");
    EXPECT_EQ(opened[2]["name"], "leaderboard");
    std::vector<std::string> scenes;
    for (const Json& e : lines("scene")) scenes.push_back(e["name"]);
    EXPECT_THAT(scenes, ElementsAre("Loading", "Title", "Crossing1"));
    EXPECT_NEAR(lines("scene")[1]["rt"].get<double>(), 3.8, 0.05) << "three seconds of the loading scene's own time";

    std::vector<Json> signIns;
    for (const Json& e : lines("gameservices", "signInFinished")) signIns.push_back(e["args"]);
    EXPECT_THAT(signIns, ElementsAre(Json::array({"success"})));

    // The advert asked for two seconds (of game time) after the game over shows, and is closed.
    double overAt = -1;
    for (const Json& e : lines("active"))
        if (e["name"] == "GameOverDisplay" && e["on"] == true) overAt = e["t"];
    ASSERT_GE(overAt, 0) << "no game over";
    ASSERT_EQ(lines("ads", "show").size(), 1u);
    EXPECT_NEAR(lines("ads", "show")[0]["t"].get<double>() - overAt, 2.0, 0.02);
    std::vector<std::string> advertScreen;
    for (const Json& e : lines("screen"))
        if (e["name"] == "advert") advertScreen.push_back(e["op"]);
    EXPECT_THAT(advertScreen, ElementsAre("open", "button", "close"));
    EXPECT_EQ(lines("ads", "showCompleted").size(), 1u);

        // The game over reports the present score once, and it is stored.
    const int score = state["shared"]["UI_TextManager.presentScore"];
    EXPECT_GT(score, 0);
    const std::vector<Json> reports = lines("gameservices", "reportScore");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["args"], Json::array({score, kBoard}));
    EXPECT_THAT(log(), Contains("scre reported"));
    auto store = LeaderboardStore::open(scratch.path() / "data" / "leaderboard.db", {});
    ASSERT_TRUE(store);
    EXPECT_EQ(store->rememberedPlayer(), "Frog King");
    EXPECT_THAT(*store->topTen(kBoard), ElementsAre(LeaderboardEntry{1, "Frog King", score}));
    store.reset();

    // The game-over display's button shows it on the leaderboard screen, up at the end.
    EXPECT_EQ(state["services"]["screens"], Json::array({"leaderboard"}));
    const Json& shown = state["services"]["gameservices"]["leaderboard"];
    EXPECT_EQ(shown["title"], "CROSSING");
    EXPECT_EQ(shown["top"], Json::array({Json::array({1, "Frog King", score})}));
    EXPECT_EQ(shown["own"], Json::array({1, "Frog King", score}));

    // The next run signs the remembered player in without asking; the title's button shows the
    // earlier game's score, and the back key closes the screen.
    run("second", "6", "4.5 click LeaderboardButton\n");
    EXPECT_EQ(state["services"]["gameservices"]["player"], "Frog King");
    std::vector<std::string> screens;
    for (const Json& e : lines("screen", "open")) screens.push_back(e["name"]);
    EXPECT_THAT(screens, ElementsAre("leaderboard"));
    EXPECT_EQ(state["services"]["gameservices"]["leaderboard"]["top"], Json::array({Json::array({1, "Frog King", score})}));

    run("third", "6", "4.5 click LeaderboardButton\n5.0 key escape\n");
    EXPECT_EQ(state["services"]["screens"], Json::array());
    EXPECT_EQ(lines("screen", "close").size(), 1u);
}

}  // namespace
}  // namespace hop::test
