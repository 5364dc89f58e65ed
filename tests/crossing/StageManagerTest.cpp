// The crossing stage manager through the real frame loop: lives and their icons, the frog
// schedule, homes, stage clear, game over, the service calls and what carries over between
// stage scenes. The frog reports through the shared flags, as its contact rules do.

#include "tests/crossing/CrossingFixtures.h"

#include "crossing/AppManager.h"
#include "crossing/UI_TextManager.h"

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// The defaults describe a first stage with adverts on. The icons start off, so an icon seen on
// after the first frame was switched on by the manager.
struct StageOptions {
    bool first = true;
    bool ads = true;
    // Set for a later stage, where lost lives must switch icons off. Starting them off would let
    // those checks pass with no work done.
    bool iconsOn = false;
    // Pasted into the scene JSON unescaped, so it must hold no quotes or backslashes.
    std::string nextScene = "Next";
};

/// A stage with its manager, the displays, the three icons and both service objects.
void writeStage(const CrossingGame& g, const std::string& name, StageOptions o = {}) {
    const std::string icon = o.iconsOn ? "true" : "false";
    // The raw string is closed and reopened around each inserted value. The first inserted value
    // is wrapped in std::string because two character arrays cannot be joined with +; the later
    // pieces then append to that string.
    g.scene(name, R"([
        {"name": "Manager", "components": [{"type": "AppManager", "tmpl_Froggy": "Frog", "FroggySpnPos": "Spawn",
          "firstStge": )" + std::string(o.first ? "true" : "false") + R"(, "GO_Display": "GameOver",
          "Clear_Display": "Clear", "UI_Life0": "Life0", "UI_Life1": "Life1", "UI_Life2": "Life2",
          "SFX_Dittie0": "Tune0", "SFX_Dittie1": "Tune1", "SFX_Dittie2": "Tune2", "SFX_Dittie3": "Tune3",
          "nxtStgeString": ")" + o.nextScene + R"(", "canPlayAds": )" + (o.ads ? "true" : "false") + R"(}]},
        {"name": "Spawn", "position": [1, -3]},
        {"name": "GameOver", "active": false},
        {"name": "Clear", "active": false},
        {"name": "Life0", "active": )" + icon + R"(},
        {"name": "Life1", "active": )" + icon + R"(},
        {"name": "Life2", "active": )" + icon + R"(},
        {"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyInterstitAds"}]},
        {"name": "Board", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]}
    ])");
}

/// How often the stage asked the advertising network to show an advert.
int adverts(const CrossingGame& g) { return static_cast<int>(g.serviceCallTimes("ads", "show").size()); }

/// Runs frames until the frog exists (at most `limit` of them); returns how many ran.
int framesUntilFrog(CrossingGame& g, int limit = 40) {
    // A frame runs before each look, so a frog that already exists gives 1, not 0. Tests that wait
    // for a successor must therefore destroy the old frog first.
    for (int i = 1; i <= limit; ++i) {
        g.runFrames(1);
        if (g.world().findFirstByTag("Player")) return i;
    }
    // Negative, so that ASSERT_GT(..., 0) fails when no frog came within the limit.
    return -1;
}

/// The frog, the four tunes and the scene that follows a cleared stage.
void writeStageContent(const CrossingGame& g) {
    // This frog has no body or collider, so it meets nothing by itself. Tests play its part by
    // destroying it and setting the AppManager flags. The Player tag is what framesUntilFrog looks
    // for.
    g.templ("Frog", R"({"name": "Frog", "tag": "Player", "components": [{"type": "FroggyControl"}]})");
    for (const char* tune : {"Tune0", "Tune1", "Tune2", "Tune3"})
        g.templ(tune, std::string(R"({"name": ")") + tune + R"("})");
    // The scene has no manager, so no new stage begins after the load and the counts taken there
    // belong to the stage before.
    g.scene("Next", R"([{"name": "NextStage"}])");
}

class StageManager : public CrossingTest {
protected:
    // Writes only the shared content. Each test adds its own stage scene, because the options
    // differ.
    void SetUp() override { writeStageContent(g); }
    std::vector<std::string> icons() {
        std::vector<std::string> out;
        for (const char* n : {"Life0", "Life1", "Life2"}) out.push_back(g.on(n) ? "on" : "off");
        return out;
    }
    // Inside the fixture this member hides the free function of the same name, so the call has to
    // be qualified. Tests that build their own CrossingGame must qualify it too.
    int framesUntilFrog(int limit = 40) { return hop::test::framesUntilFrog(g, limit); }
};

TEST_F(StageManager, FirstStageGivesFourLivesAllIconsAndTheFirstFrogTwoSecondsAfterChkLives) {
    writeStage(g, "Stage");
    AppManager::lfeCount = 1;  // what a previous game left
    g.start("Stage");
    g.runFrames(1);
    // The leftover 1 is replaced by 4 because firstStge is set; a later stage would keep it.
    EXPECT_EQ(AppManager::lfeCount, 4);
    EXPECT_THAT(icons(), ElementsAre("on", "on", "on"));
    EXPECT_EQ(g.world().app().targetFrameRate(), 600);
    EXPECT_EQ(AppManager::static_stgTme, 120.0f);
    EXPECT_FALSE(AppManager::isPlaying);

    // A frame lasts a quarter of a second. ChkLives ran in frame 1, so the frog comes 8 frames
    // later: 8 x 0.25 = 2 s.
    EXPECT_EQ(framesUntilFrog(), 8);
    ASSERT_EQ(g.callTimes("ChkLives").size(), 1u);
    ASSERT_EQ(g.callTimes("SpnFrog").size(), 1u);
    EXPECT_DOUBLE_EQ(g.callTimes("SpnFrog")[0] - g.callTimes("ChkLives")[0], 2.0);
    // The position is that of the Spawn object, (1, -3), named by FroggySpnPos.
    const Json made = g.creations("Frog").at(0);
    EXPECT_EQ(made["x"], 1.0);
    EXPECT_EQ(made["y"], -3.0);
    EXPECT_TRUE(AppManager::isPlaying);
}

TEST_F(StageManager, ChkLivesShowsTheSpareLivesAndSchedulesTheFrogOrEndsTheGame) {
    struct Case {
        int32_t lives;
        std::vector<std::string> icons;  // scene icons start on
        bool frog, gameOver;
    };
    // The frog in play counts as a life, so the icons show one fewer than the count: 3 lives light
    // Life0 and Life1, and 1 life lights none. Rows with 0, 5 and -1 keep the icons as the scene
    // set them.
    const Case cases[] = {
        {4, {"on", "on", "on"}, true, false},
        {3, {"on", "on", "off"}, true, false},
        {2, {"on", "off", "off"}, true, false},
        {1, {"off", "off", "off"}, true, false},
        {0, {"on", "on", "on"}, false, true},    // unchanged: straight to game over
        {5, {"on", "on", "on"}, false, false},   // out of range: nothing at all
        {-1, {"on", "on", "on"}, false, false},
    };
    // Each case gets its own game, so a frog, advert or schedule of one case cannot be counted in
    // the next. The fixture's own g stays unused here.
    for (const Case& c : cases) {
        CrossingGame cg;
        writeStageContent(cg);
        writeStage(cg, "Later", {.first = false, .iconsOn = true});
        // Set before the start, because ChkLives reads it in the first frame and a stage that is
        // not the first does not reset it.
        AppManager::lfeCount = c.lives;
        cg.start("Later");
        cg.runFrames(1);
        std::vector<std::string> seen;
        for (const char* n : {"Life0", "Life1", "Life2"}) seen.push_back(cg.on(n) ? "on" : "off");
        EXPECT_EQ(seen, c.icons) << "lives " << c.lives;
        EXPECT_EQ(cg.on("GameOver"), c.gameOver) << "lives " << c.lives;
        // Eight frames have now run since the start, but ChkLives ran at the end of the first, so
        // its 2 s delay has one frame left.
        cg.runFrames(7);  // 2.0 s: not yet
        EXPECT_EQ(cg.count("Frog"), 0) << "lives " << c.lives;
        cg.runFrames(1);
        EXPECT_EQ(cg.count("Frog"), c.frog ? 1 : 0) << "lives " << c.lives;
        EXPECT_EQ(AppManager::isPlaying, c.frog) << "lives " << c.lives;
        EXPECT_EQ(AppManager::lfeCount, c.lives) << "a later stage keeps the lives it is given";
        EXPECT_EQ(adverts(cg), c.gameOver ? 1 : 0) << "lives " << c.lives;  // advert 2 s after game over
    }
}

TEST_F(StageManager, TwoDeathsInOneStepCostOneLife) {
    // The frog lands on its row between a car and a truck whose trigger areas both overlap it,
    // so the physics step reports two deaths before the stage manager's frame step runs.
    g.templ("Crash", R"({"name": "Crash"})");
    g.templ("Splat", R"({"name": "Splat"})");
    g.templ("RoadFrog", R"({"name": "RoadFrog", "tag": "Player", "components": [
        {"type": "Body", "gravityScale": 0}, {"type": "Collider", "shape": "box", "size": [0.8, 0.8], "trigger": true},
        {"type": "FroggyControl", "SFX_Crash": "Crash", "DeathAnim_Road": "Splat"}]})");
    // The frog's box is 0.8 wide around x = 1, so it spans 0.6 to 1.4. The car covers 0.1 to 1.1
    // and the truck 0.9 to 1.9, so both overlap it. They stand at y = -6 while the frog is made at
    // y = -3, so there is no contact until it has moved down.
    g.scene("Road", R"([
        {"name": "Manager", "components": [{"type": "AppManager", "tmpl_Froggy": "RoadFrog", "FroggySpnPos": "Spawn",
          "firstStge": true, "UI_Life0": "Life0", "UI_Life1": "Life1", "UI_Life2": "Life2"}]},
        {"name": "Spawn", "position": [1, -3]},
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]},
        {"name": "Life0"}, {"name": "Life1"}, {"name": "Life2"},
        {"name": "Car", "tag": "Kill", "position": [0.6, -6], "components": [
          {"type": "Collider", "size": [1, 0.6], "trigger": true}]},
        {"name": "Truck", "tag": "RoadKill", "position": [1.4, -6], "components": [
          {"type": "Collider", "size": [1, 0.6], "trigger": true}]}
    ])");
    g.start("Road");
    ASSERT_GT(framesUntilFrog(), 0);
    while (g.creations("Crash").empty() && g.now() < 10) g.runFrames(1);
    // One Crash object is made per deadly contact, so their number tells how many deaths were
    // reported. The loop above stops at 10 s in case there is no contact.
    const auto crashes = g.creations("Crash");
    ASSERT_EQ(crashes.size(), 2u) << "both deadly objects reached the frog";
    // The frame number matters: crashes in different frames would not show that two reports fall
    // together.
    EXPECT_EQ(crashes[0]["f"], crashes[1]["f"]) << "in one frame";
    EXPECT_EQ(g.count("RoadFrog"), 0);
    // A death is a flag and not a count, so setting it twice before the manager reads it takes one
    // life: 4 becomes 3.
    EXPECT_EQ(AppManager::lfeCount, 3);
    EXPECT_THAT(icons(), ElementsAre("on", "on", "off"));

    // The road clears; one frog follows, and no further life goes.
    g.world().destroy(g.find("Car"));
    g.world().destroy(g.find("Truck"));
    // 20 frames are 5 s, enough for the 2 s wait and for a second unwanted frog or a further lost
    // life to show up.
    g.runFrames(20);
    EXPECT_EQ(AppManager::lfeCount, 3);
    EXPECT_EQ(g.count("RoadFrog"), 1);
    EXPECT_EQ(g.creations("RoadFrog").size(), 2u);
}

// A death schedules the next frog after 2 s and a home after 0.5 s, so both together leave two
// pending SpnFrog calls. The later call must find the frog of the earlier one and make none.
TEST_F(StageManager, ADeathAndAHomeInOneFrameTakeALifeCountTheHomeAndMakeOneFrog) {
    writeStage(g, "Stage");
    g.start("Stage");
    ASSERT_GT(framesUntilFrog(), 0);
    g.runFrames(1);
    // Without this the old frog would still be on the board and SpnFrog would make no successor.
    g.world().destroy(*g.world().findFirstByTag("Player"));
    AppManager::isDead = true;
    AppManager::gotToTarget = true;
    g.runFrames(1);
    EXPECT_EQ(AppManager::lfeCount, 3);
    EXPECT_EQ(g.count("Tune0"), 1);
    EXPECT_FALSE(AppManager::gotToTarget);
    EXPECT_FALSE(AppManager::isDead);
    g.runFrames(12);  // both schedules (0.5 s and 2 s) have run
    // One call for the first frog, one for the home and one for the death; yet only two frogs are
    // made, as the last check shows.
    EXPECT_EQ(g.callTimes("SpnFrog").size(), 3u);
    EXPECT_EQ(g.count("Frog"), 1);
    EXPECT_EQ(g.creations("Frog").size(), 2u);  // the first frog and one successor
}

// Homes are counted from 1 and tunes from 0, so home 1 plays Tune0 and home 4 plays Tune3. The
// first three homes bring a new frog; the fourth starts the stage-clear schedule instead.
TEST_F(StageManager, EachHomePlaysItsTuneAndTheFourthClearsTheStage) {
    writeStage(g, "Stage");
    g.start("Stage");
    ASSERT_GT(framesUntilFrog(), 0);
    for (int home = 1; home <= 4; ++home) {
        g.world().destroy(*g.world().findFirstByTag("Player"));
        AppManager::gotToTarget = true;
        g.runFrames(1);
        // Taken after the frame that handled the home, so it is the moment from which the 0.5 s
        // delay counts.
        const double at = g.now();
        EXPECT_EQ(g.count("Tune" + std::to_string(home - 1)), 1) << "home " << home;
        if (home < 4) {
            EXPECT_TRUE(AppManager::isPlaying) << "the clock keeps running between frogs";
            EXPECT_EQ(framesUntilFrog(), 2) << "next frog 0.5 s later";
            EXPECT_DOUBLE_EQ(g.callTimes("SpnFrog").back() - at, 0.5);
        }
    }
    EXPECT_FALSE(AppManager::isPlaying);
    EXPECT_TRUE(g.on("Clear"));
    EXPECT_FALSE(g.on("GameOver"));
    // The clear happened in the frame just run. The advert is due 20 frames later and the next
    // scene 28 frames later, and each is checked one frame early as well, so a delay that is too
    // short fails too.
    const double clearedAt = g.now();
    g.runFrames(19);  // 4.75 s
    EXPECT_EQ(adverts(g), 0);
    g.runFrames(1);  // 5 s
    EXPECT_EQ(adverts(g), 1);
    g.runFrames(7);  // 6.75 s
    EXPECT_EQ(g.world().sceneName(), "Stage");
    g.runFrames(1);  // 7 s
    EXPECT_EQ(g.world().sceneName(), "Next");
    EXPECT_DOUBLE_EQ(g.callTimes("loadNxtStge").at(0) - clearedAt, 7.0);
    // The fourth home schedules no frog, so none may appear during the 7 s wait or after the load.
    EXPECT_EQ(g.count("Frog"), 0);
}

TEST_F(StageManager, AFifthHomeDoesNothing) {
    writeStage(g, "Stage");
    g.start("Stage");
    ASSERT_GT(framesUntilFrog(), 0);
    // The frog is left alone here, since only the flag matters to the count of homes. The fifth
    // report comes one frame after the clear, while the load is still pending.
    for (int home = 1; home <= 5; ++home) {
        AppManager::gotToTarget = true;
        g.runFrames(1);
    }
    EXPECT_EQ(g.callTimes("loadNxtStge").size(), 0u);
    // 10 s, well past the 7 s load, so a second load would have had time to show.
    g.runFrames(40);
    EXPECT_EQ(g.callTimes("loadNxtStge").size(), 1u);
    EXPECT_EQ(g.world().sceneName(), "Next");
}

// The advert setting governs the stage-clear advert only: after a game over the network is asked
// with canPlayAds off as well.
TEST_F(StageManager, TheNetworkIsAskedForAnAdvertTwoSecondsAfterGameOverAndFiveAfterAClearWhenAdsAreOn) {
    enum class End { GameOver, Clear };
    struct Case {
        const char* what;
        bool canPlayAds;
        End end;
        std::vector<double> showsAfter;  // seconds after the stage ended
    };
    const Case cases[] = {
        {"game over, adverts on", true, End::GameOver, {2.0}},
        {"game over, adverts off", false, End::GameOver, {2.0}},
        {"stage clear, adverts on", true, End::Clear, {5.0}},
        {"stage clear, adverts off", false, End::Clear, {}},
    };
    for (const Case& c : cases) {
        CrossingGame cg;
        writeStageContent(cg);
        writeStage(cg, "Stage", {.ads = c.canPlayAds});
        cg.start("Stage");
        ASSERT_GT(hop::test::framesUntilFrog(cg), 0) << c.what;
        if (c.end == End::GameOver) {
            AppManager::outOfTime = true;
            cg.runFrames(1);
        } else {
            // Four homes in four successive frames clear the stage; there is no need to wait for a
            // frog between them.
            for (int home = 1; home <= 4; ++home) {
                AppManager::gotToTarget = true;
                cg.runFrames(1);
            }
        }
        ASSERT_TRUE(cg.on(c.end == End::GameOver ? "GameOver" : "Clear")) << c.what;
        const double endedAt = cg.now();
        cg.runFrames(40);  // 10 s: the next stage has loaded; the advert object came along
        std::vector<double> after;
        for (double t : cg.serviceCallTimes("ads", "show")) after.push_back(t - endedAt);
        // Exact comparison of doubles works because the times are multiples of 0.25, which binary
        // floating point holds without rounding. Comparing the whole list also catches an extra
        // advert, not just a late one.
        EXPECT_EQ(after, c.showsAfter) << c.what;
        for (const ServiceCall& call : cg.ads->calls) {
            if (call.op == "show") {
                EXPECT_EQ(call.args, Json::array({"Interstitial_Android"})) << c.what;
            }
        }
    }
}

// Neither end cancels the other: both displays come on, both adverts are asked for, and the load
// still comes 7 s after the clear.
TEST_F(StageManager, TheFourthHomeAndTheTimeOutInOneFrameRunBothEndsAndStillLoadTheNextStage) {
    writeStage(g, "Stage");
    g.start("Stage");
    ASSERT_GT(framesUntilFrog(), 0);
    for (int home = 1; home <= 3; ++home) {
        AppManager::gotToTarget = true;
        g.runFrames(1);
    }
    AppManager::gotToTarget = true;
    AppManager::outOfTime = true;
    g.runFrames(1);
    EXPECT_TRUE(g.on("Clear"));
    EXPECT_TRUE(g.on("GameOver"));
    EXPECT_FALSE(AppManager::isPlaying);
    EXPECT_FALSE(AppManager::outOfTime);
    g.runFrames(20);  // 5 s: the game-over advert at 2 s and the stage-clear one at 5 s
    EXPECT_EQ(adverts(g), 2);
    // 20 + 8 frames make the 7 s after which the next stage loads.
    g.runFrames(8);
    EXPECT_EQ(g.world().sceneName(), "Next");
}

TEST_F(StageManager, AfterATimeOutTheFrogStaysAndAnotherDeathIsHandledAsAnyOther) {
    writeStage(g, "Stage");
    g.start("Stage");
    ASSERT_GT(framesUntilFrog(), 0);
    // Running out of time ends the game without touching the lives, which is why the death further
    // down brings them from 4 to 3.
    AppManager::outOfTime = true;
    g.runFrames(1);
    EXPECT_TRUE(g.on("GameOver"));
    EXPECT_FALSE(AppManager::isPlaying);
    g.runFrames(8);
    EXPECT_EQ(adverts(g), 1);
    ASSERT_EQ(g.count("Frog"), 1) << "no scene is loaded and the frog stays";
    EXPECT_EQ(g.world().sceneName(), "Stage");

    g.world().destroy(*g.world().findFirstByTag("Player"));
    AppManager::isDead = true;
    g.runFrames(1);
    EXPECT_EQ(AppManager::lfeCount, 3);
    // Lives remain, so the death goes through the usual 2 s schedule even though the game-over
    // display is on, and the new frog sets isPlaying again.
    EXPECT_EQ(framesUntilFrog(), 8);
    EXPECT_TRUE(AppManager::isPlaying);
}

TEST_F(StageManager, TheLastLifeLostEndsTheGameWithAnAdvertTwoSecondsLater) {
    writeStage(g, "Stage");
    g.start("Stage");
    // The lives go 3, 2, 1, 0. Each pass waits for a frog first, so it also proves that the death
    // before it brought a successor.
    for (int death = 1; death <= 4; ++death) {
        ASSERT_GT(framesUntilFrog(), 0) << "death " << death;
        g.world().destroy(*g.world().findFirstByTag("Player"));
        AppManager::isDead = true;
        g.runFrames(1);
    }
    EXPECT_EQ(AppManager::lfeCount, 0);
    EXPECT_TRUE(g.on("GameOver"));
    EXPECT_FALSE(AppManager::isPlaying);
    const double overAt = g.now();
    // 3 s, longer than the 2 s after which either a frog or the advert would come, so the absence
    // of a frog means none was scheduled.
    g.runFrames(12);
    EXPECT_EQ(g.count("Frog"), 0);
    ASSERT_EQ(g.serviceCallTimes("ads", "show").size(), 1u);
    EXPECT_DOUBLE_EQ(g.serviceCallTimes("ads", "show")[0] - overAt, 2.0);
}

// The scene leaves out firstStge, so the lives stay at 0 and the game is over in the first frame.
// The advert step still runs 2 s later, but with no service object in the scene no call goes out.
TEST_F(StageManager, WithoutServiceObjectsAdvertsAndLeaderboardAreSkipped) {
    g.scene("Bare", R"([{"name": "Manager", "components": [{"type": "AppManager", "tmpl_Froggy": "Frog",
                         "GO_Display": "GameOver", "canPlayAds": true}]},
                        {"name": "GameOver", "active": false}])");
    AppManager::lfeCount = 0;
    g.start("Bare");
    g.runFrames(10);
    g.invoke("Manager", "ShwLB");
    EXPECT_TRUE(g.on("GameOver"));
    EXPECT_EQ(g.callTimes("showAnAdvert").size(), 1u);
    EXPECT_TRUE(g.ads->calls.empty());
    EXPECT_TRUE(g.gameServices->calls.empty());
}

/// The calls the stage made to report a score.
std::vector<Json> scoreReports(const CrossingGame& g) {
    // Keeps the arguments in call order and drops other calls, such as the sign-in, so a test can
    // compare the whole list.
    std::vector<Json> out;
    for (const ServiceCall& call : g.gameServices->calls)
        if (call.op == "reportScore") out.push_back(call.args);
    return out;
}

// The score goes out at the moment of game over if the player is signed in by then. A sign-in that
// succeeds later does not send it afterwards, as the second case shows.
TEST_F(StageManager, AGameOverReportsThePresentScoreOnlyOnceThePlayerIsSignedIn) {
    struct Case {
        const char* what;
        SignInStatus signIn;
        bool overBeforeSignIn;  // a later stage entered without lives ends at once
        bool reported;
    };
    const Case cases[] = {
        {"signed in, then game over", SignInStatus::Success, false, true},
        {"game over before the sign-in has ended", SignInStatus::Success, true, false},
        {"sign-in cancelled", SignInStatus::Cancelled, false, false},
        {"sign-in failed", SignInStatus::InternalError, false, false},
    };
    for (const Case& c : cases) {
        CrossingGame cg;
        writeStageContent(cg);
        cg.gameServices->signInAnswers = {c.signIn};
        // A first stage resets the lives to 4 and so runs long enough to sign in. A later stage
        // keeps the 0 set below and is over in its first frame, before the sign-in at 1 s.
        writeStage(cg, "Stage", {.first = !c.overBeforeSignIn});
        AppManager::lfeCount = 0;
        // This stage has no UI_TextManager, and the score set here is still 1234 at game over even
        // when the stage is the first one.
        UI_TextManager::presentScore = 1234;
        cg.start("Stage");
        if (c.overBeforeSignIn) {
            cg.runFrames(1);
            ASSERT_TRUE(cg.on("GameOver")) << c.what;
        } else {
            ASSERT_GT(hop::test::framesUntilFrog(cg), 0) << c.what;  // the sign-in went out at 1 s and has ended
            AppManager::outOfTime = true;
            cg.runFrames(1);
        }
        // 2 s more, which takes the early game-over case past the sign-in, so a late report would
        // be seen.
        cg.runFrames(8);
        const std::vector<Json> expected =
            c.reported ? std::vector<Json>{Json::array({1234, "CgkIq9f3yMIcEAIQAQ"})} : std::vector<Json>{};
        EXPECT_EQ(scoreReports(cg), expected) << c.what;
        const auto& log = cg.world().logLines();
        EXPECT_EQ(std::count(log.begin(), log.end(), "scre reported"), c.reported ? 1 : 0) << c.what;
    }
}

TEST_F(StageManager, TheLeaderboardButtonOpensTheScreenWhenSignedInAndOtherwiseSignsIn) {
    writeStage(g, "Stage");
    g.start("Stage");
    g.runFrames(1);
    g.invoke("Manager", "ShwLB");  // signed out: a sign-in, no screen
    // Only 0.75 s have passed by now, less than the 1 s at which the stage signs in by itself, so
    // the one authenticate call counted below comes from the button.
    g.runFrames(2);
    EXPECT_THAT(g.gameServices->calls, ::testing::Not(::testing::Contains(ServiceCall{"showLeaderboard", Json::array()})));
    EXPECT_EQ(std::count(g.gameServices->calls.begin(), g.gameServices->calls.end(), ServiceCall{"authenticate", Json::array()}), 1);
    g.invoke("Manager", "ShwLB");  // that sign-in went through
    EXPECT_EQ(g.gameServices->calls.back(), (ServiceCall{"showLeaderboard", Json::array()}));
}

TEST_F(StageManager, StartsBeforeTheScoreDisplayWhateverTheSceneOrder) {
    // The display is listed ahead of the manager on purpose. With the manager first, the test
    // would pass even if components simply started in scene order.
    g.scene("Stage", R"([
        {"name": "Score", "components": [{"type": "Text"}]},
        {"name": "Display", "components": [{"type": "UI_TextManager", "TEXT_presentScore": "Score"}]},
        {"name": "Manager", "components": [{"type": "AppManager", "firstStge": true}]}
    ])");
    UI_TextManager::presentScore = 42;  // left by the previous game
    g.start("Stage");
    g.runFrames(1);
    EXPECT_EQ(UI_TextManager::presentScore, 0);
    EXPECT_EQ(g.find("Score").get<Text>()->text, "0");
}

TEST_F(StageManager, LivesAndScoreCarryIntoTheNextStageScene) {
    writeStage(g, "Stage1", {.nextScene = "Stage2"});
    writeStage(g, "Stage2", {.first = false, .iconsOn = true});
    g.start("Stage1");
    ASSERT_GT(framesUntilFrog(), 0);
    g.world().destroy(*g.world().findFirstByTag("Player"));
    AppManager::isDead = true;
    // Set while Stage1 is running, so it stands for points earned there.
    UI_TextManager::presentScore = 130;
    AppManager::target1Done = true;
    g.runFrames(1);
    // Called directly, which spares the four homes and the 7 s wait. The death's frog is still
    // pending at this point.
    g.invoke("Manager", "loadNxtStge");
    g.runFrames(1);
    ASSERT_EQ(g.world().sceneName(), "Stage2");
    // The frame before this one brought in the scene; this one lets its manager start and run
    // ChkLives.
    g.runFrames(1);
    EXPECT_EQ(AppManager::lfeCount, 3);
    // The icons of Stage2 start on, so Life2 being off shows that its own manager applied the 3
    // lives carried over.
    EXPECT_THAT(icons(), ElementsAre("on", "on", "off"));
    EXPECT_FALSE(AppManager::target1Done) << "every stage starts with free targets";
    EXPECT_EQ(UI_TextManager::presentScore, 130);
    // The frog pending in Stage1 would have been due in 6 frames, as two of its 8 have run.
    // Waiting the full 8 shows that the frog comes from the schedule of Stage2.
    EXPECT_EQ(framesUntilFrog(), 8);
}

}  // namespace
}  // namespace hop::test
