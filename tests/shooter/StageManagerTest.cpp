// The shooter's stage manager and score display through the real frame loop: the opening
// timeline, lives and their icons, cannons and their replacements, the stage clear, the game
// over with its three-digit score, the shield pickup, and what carries over between stages.
// The wave, the shots and the alien fire report through the shared flags, as they do in play.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/Digits.h"
#include "shooter/InvUI_TxtMngr.h"
#include "shooter/Inv_AppManager.h"
#include "shooter/Plyer_Contrl.h"

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// The defaults give a first stage whose icons start off, so a test that sees them on knows the
// start step did it. Later-stage tests pass first = false, which keeps the lives and score set
// beforehand.
struct StageOptions {
    bool first = true;
    // Goes into cnPlyAd, which decides only whether a stage clear calls ShowAnAd. A game over
    // makes that call even with this false.
    bool ads = false;
    // Start the icons on to see them switched off, or off to see them switched on; an icon already
    // in the expected state proves nothing.
    bool iconsOn = false;
};

/// A stage: the manager with its displays, icons, markers and shield, and the score display.
/// The manager's game-over labels (ManagerScore, ManagerBest) are not the display's (OverScore,
/// OverBest), so each writer can be told apart. The floor is at y -5; the cannon template's
/// y scale is 0.75.
void writeStage(const ShooterGame& g, const std::string& name, StageOptions o = {}) {
    // The Player tag is how loseCannon finds the cannon. The y scale enters the spawn height:
    // floor -5 plus 0.75 gives the -4.25 the tests expect.
    g.templ("Cannon", R"({"name": "Cannon", "tag": "Player", "scale": [1, 0.75]})");
    g.scene("Next", R"([{"name": "NextStage"}])");
    const std::string icon = flag(o.iconsOn);
    // Clear, GameOver and Shield start active on purpose, so that finding them off after one frame
    // shows the start step hid them. Clear stands at x 5 because the slide to x 0 is measured from
    // there.
    g.scene(name, R"([
        {"name": "Manager", "components": [{"type": "Inv_AppManager", "isFstStg": )" + flag(o.first) + R"(,
          "nxtStgNme": "Next", "prf_Plyr": "Cannon", "spnPos_In": "SpawnIn", "spnPos_Si": "SpawnSi",
          "StgClrObj": "Clear", "GmeOvrObj": "GameOver", "Lfe_0": "Life0", "Lfe_1": "Life1", "Lfe_2": "Life2",
          "GAMEOVERTEXT_presentScore": "ManagerScore", "GAMEOVERTEXT_bestScore": "ManagerBest",
          "Shld": "Shield", "cnPlyAd": )" + flag(o.ads) + R"(}]},
        {"name": "Display", "components": [{"type": "InvUI_TxtMngr", "TEXT_presentScore": "Score",
          "TEXT_bestScore": "Best", "GAMEOVERTEXT_presentScore": "OverScore", "GAMEOVERTEXT_bestScore": "OverBest"}]},
        {"name": "Floor", "tag": "Floor", "position": [0, -5]},
        {"name": "SpawnIn", "position": [-2, 0, 3]},
        {"name": "SpawnSi", "position": [2, 7, 4]},
        {"name": "Clear", "position": [5, 1], "active": true},
        {"name": "GameOver", "active": true},
        {"name": "Shield", "active": true},
        {"name": "Life0", "active": )" + icon + R"(},
        {"name": "Life1", "active": )" + icon + R"(},
        {"name": "Life2", "active": )" + icon + R"(},
        {"name": "Score", "components": [{"type": "Text"}]},
        {"name": "Best", "components": [{"type": "Text"}]},
        {"name": "OverScore", "components": [{"type": "Text"}]},
        {"name": "OverBest", "components": [{"type": "Text"}]},
        {"name": "ManagerScore", "components": [{"type": "Text"}]},
        {"name": "ManagerBest", "components": [{"type": "Text"}]}
    ])");
}

// Reads the three icons in the order Life0, Life1, Life2, so a result compares directly with a
// list such as on, on, off for three lives.
std::vector<std::string> icons(ShooterGame& g) {
    std::vector<std::string> out;
    for (const char* n : {"Life0", "Life1", "Life2"}) out.push_back(g.on(n) ? "on" : "off");
    return out;
}

/// Takes the cannon as an alien shot does: destroys it and raises the flag.
void loseCannon(ShooterGame& g) {
    // With no cannon in the scene the destroy is skipped but the flag is still raised, so a life
    // is charged either way. The single frame lets the manager consume the flag before the caller
    // checks anything.
    if (SceneObject* cannon = g.world().findFirstByTag("Player")) g.world().destroy(*cannon);
    Inv_AppManager::lfeMinus = true;
    g.runFrames(1);
}

// The width counts digits only, so -42 at width 6 takes seven characters with its sign. INT32_MIN
// is included because its magnitude, 2147483648, does not fit in an int32_t and a plain negation
// would overflow.
TEST(ShooterNumbers, AreFilledWithZerosToTheirWidthAndLongerOnesAreWrittenWhole) {
    struct Case {
        int32_t value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {0, 6, "000000"}, {42, 6, "000042"}, {42, 3, "042"}, {5, 3, "005"}, {999999, 6, "999999"},
        {1234567, 6, "1234567"}, {1234567, 3, "1234567"}, {-42, 6, "-000042"}, {INT32_MIN, 3, "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(zeroFilled(c.value, c.width), c.text) << c.value << " to " << c.width;
}

class ShooterStage : public ShooterTest {};

TEST_F(ShooterStage, AFirstStageGivesFourLivesAZeroScoreTheFirstCannonAtOnceAndPlayAfterThreeAndAHalfSeconds) {
    writeStage(g, "Stage");
    // These leftovers must be set after the game is built, which resets class-level state, and
    // before start, so that the checks below can tell a real reset from a value that was already
    // right.
    Inv_AppManager::STA_lfeCnt = 1;  // what the previous game left
    InvUI_TxtMngr::presScre = 77;
    Inv_AppManager::inPly = true;
    g.start("Stage");
    g.runFrames(1);
    // Four lives are the cannon in play plus three spares, which is why all three icons are on.
    EXPECT_EQ(Inv_AppManager::STA_lfeCnt, 4);
    EXPECT_THAT(icons(g), ElementsAre("on", "on", "on"));
    EXPECT_EQ(g.label("Score"), "000000");
    EXPECT_EQ(InvUI_TxtMngr::presScre, 0);
    EXPECT_FALSE(g.on("Clear"));
    EXPECT_FALSE(g.on("GameOver"));
    EXPECT_FALSE(g.on("Shield"));
    EXPECT_FALSE(Inv_AppManager::inPly);
    EXPECT_TRUE(Inv_AppManager::STA_isFstStg);
    EXPECT_EQ(g.world().app().targetFrameRate(), 600);

    // The 0-second call runs in the first frame, after the start steps.
    ASSERT_EQ(g.creations("Cannon").size(), 1u);
    const Json made = g.creations("Cannon")[0];
    EXPECT_EQ(made["f"], g.events("call").at(0)["f"]);
    EXPECT_EQ(g.callTimes("IniSpnShp").size(), 1u);
    EXPECT_EQ(made["x"], -2.0);
    EXPECT_EQ(made["y"], -4.25) << "the floor's y plus the template's y scale";
    EXPECT_EQ(made["z"], 3.0);

    // 3.5 s is 224 steps of 1/64 s. Counted from frame 1, where the start step ran, the call falls
    // due in frame 225, so after 1 + 223 frames play must still be off.
    g.runFrames(223);  // 3.5 s after the start step, less one frame
    EXPECT_FALSE(Inv_AppManager::inPly);
    g.runFrames(1);
    EXPECT_TRUE(Inv_AppManager::inPly);
    EXPECT_DOUBLE_EQ(g.gap("IniSpnShp", "StrtStg"), 3.5);
    EXPECT_EQ(g.count("Cannon"), 1);
}

// For 1 to 4 lives the count of lit icons is lives minus one, since the cannon in play has none. 0
// takes the game-over branch without touching the icons, and 5 and -1 match no branch.
TEST_F(ShooterStage, ChekLfeShowsTheSpareLivesOrEndsTheGame) {
    struct Case {
        int32_t lives;
        std::vector<std::string> icons;  // the icons start on
        bool gameOver;
    };
    const Case cases[] = {
        {4, {"on", "on", "on"}, false},
        {3, {"on", "on", "off"}, false},
        {2, {"on", "off", "off"}, false},
        {1, {"off", "off", "off"}, false},
        {0, {"on", "on", "on"}, true},  // unchanged: straight to game over
        {5, {"on", "on", "on"}, false},  // out of range: nothing at all
        {-1, {"on", "on", "on"}, false},
    };
    for (const Case& c : cases) {
        ShooterGame sg;
        // A later stage is needed here, because a first stage would overwrite the count under test
        // with 4.
        writeStage(sg, "Later", {.first = false, .iconsOn = true});
        Inv_AppManager::STA_lfeCnt = c.lives;
        sg.start("Later");
        sg.runFrames(1);
        EXPECT_EQ(icons(sg), c.icons) << "lives " << c.lives;
        EXPECT_EQ(sg.on("GameOver"), c.gameOver) << "lives " << c.lives;
        EXPECT_EQ(Inv_AppManager::STA_lfeCnt, c.lives) << "a later stage keeps the lives it is given";
        EXPECT_EQ(sg.count("Cannon"), 1) << "lives " << c.lives << ": the first cannon comes whatever the count";
        // ShowAnAd follows game over by 2 s, and game over came in the first frame, so these two
        // seconds just reach it.
        sg.runSeconds(2);
        EXPECT_EQ(sg.callTimes("ShowAnAd").size(), c.gameOver ? 1u : 0u) << "lives " << c.lives;
    }
}

TEST_F(ShooterStage, EachLostCannonTakesALifeAndComesBackTwoSecondsLaterUntilTheLastEndsTheGame) {
    writeStage(g, "Stage");
    // The score stays 0 in this test, so the stored 300 is never beaten and must appear unchanged
    // in the game-over label.
    g.world().prefs().setInt("TopScore", 300);
    g.start("Stage");
    g.runSeconds(4);
    ASSERT_TRUE(Inv_AppManager::inPly);
    const std::vector<std::vector<std::string>> iconsAfter = {
        {"on", "on", "off"}, {"on", "off", "off"}, {"off", "off", "off"}};
    // Three passes take the count from 4 to 1. Each waits for the replacement, so that the next
    // loss has a cannon to destroy.
    for (int loss = 1; loss <= 3; ++loss) {
        loseCannon(g);
        const double lostAt = g.now();
        EXPECT_EQ(Inv_AppManager::STA_lfeCnt, 4 - loss);
        EXPECT_EQ(icons(g), iconsAfter[loss - 1]) << "loss " << loss;
        EXPECT_TRUE(Inv_AppManager::inPly) << "play goes on while the cannon is replaced";
        // The loss was handled at lostAt, so this stops one frame short of the 2 s delay; the
        // single frame after it must bring the cannon. Checking both sides catches a delay that is
        // off by a frame either way.
        g.runSeconds(2 - kSixtyFourth);
        EXPECT_EQ(g.count("Cannon"), 0) << "loss " << loss;
        g.runFrames(1);
        ASSERT_EQ(g.count("Cannon"), 1) << "loss " << loss;
        EXPECT_DOUBLE_EQ(g.callTimes("ReSpnShp").back() - lostAt, 2.0);
        const Json made = g.creations("Cannon").back();
        EXPECT_EQ(made["x"], 2.0) << "at the replacement marker's x and depth, on the floor";
        EXPECT_EQ(made["y"], -4.25);
        EXPECT_EQ(made["z"], 4.0);
    }
    EXPECT_FALSE(g.on("GameOver"));
    loseCannon(g);
    const double overAt = g.now();
    EXPECT_EQ(Inv_AppManager::STA_lfeCnt, 0);
    EXPECT_TRUE(g.on("GameOver"));
    EXPECT_FALSE(Inv_AppManager::inPly);
    EXPECT_THAT(icons(g), ElementsAre("off", "off", "off"));
    EXPECT_EQ(g.label("ManagerBest"), "Best : 000300");
    // Long enough to outlast the 2 s delay of a replacement, so a wrongly scheduled ReSpnShp would
    // show up.
    g.runSeconds(3);
    EXPECT_EQ(g.count("Cannon"), 0) << "no replacement after the last life";
    EXPECT_EQ(g.callTimes("ReSpnShp").size(), 3u);
    ASSERT_EQ(g.callTimes("ShowAnAd").size(), 1u);
    EXPECT_DOUBLE_EQ(g.callTimes("ShowAnAd")[0] - overAt, 2.0);
    EXPECT_EQ(g.world().sceneName(), "Stage") << "the player leaves through the game-over display";
}

// The flag is a bool and not a counter: two raises before the manager looks are the same as one,
// so the count goes from 4 to 3.
TEST_F(ShooterStage, TwoLossesBeforeTheFrameStepCostOneLife) {
    writeStage(g, "Stage");
    g.start("Stage");
    g.runFrames(2);
    Inv_AppManager::lfeMinus = true;
    Inv_AppManager::lfeMinus = true;
    g.runFrames(1);
    EXPECT_EQ(Inv_AppManager::STA_lfeCnt, 3);
    EXPECT_FALSE(Inv_AppManager::lfeMinus);
}

// The start step schedules the first cannon and the start of play without regard to the lives, so
// a game over shown in that same step does not cancel them.
TEST_F(ShooterStage, ALaterStageEnteredWithNoLivesIsOverAtOnceYetStillMakesItsCannonAndStartsPlay) {
    writeStage(g, "Later", {.first = false});
    Inv_AppManager::STA_lfeCnt = 0;
    InvUI_TxtMngr::presScre = 42;
    g.start("Later");
    g.runFrames(1);
    EXPECT_TRUE(g.on("GameOver")) << "shown by the start step";
    EXPECT_EQ(g.label("ManagerScore"), "Score : 042");
    EXPECT_EQ(g.count("Cannon"), 1);
    g.runSeconds(3.5);
    EXPECT_TRUE(Inv_AppManager::inPly) << "StrtStg raises it all the same";

    loseCannon(g);
    // The loss is subtracted with no floor at 0. Since -1 matches neither a spare-life case nor
    // the game-over case, nothing further is scheduled.
    EXPECT_EQ(Inv_AppManager::STA_lfeCnt, -1);
    g.runSeconds(3);
    EXPECT_EQ(g.count("Cannon"), 0) << "no replacement below 0";
    EXPECT_EQ(g.callTimes("ShowAnAd").size(), 1u) << "a count below 0 is no second game over";
}

// Two writers format the same score differently: the manager fills to three digits and the display
// to six, so 42 reads 042 in one label and 000042 in the other. Neither cuts a longer number.
TEST_F(ShooterStage, GameOverWritesTheScoreWithThreeDigitsAndTheStoredBestWithSix) {
    struct Case {
        int32_t score;
        const char* manager;  // the stage manager's game-over label
        const char* play;     // the score shown during play
        const char* over;     // the score display's game-over label
    };
    const Case cases[] = {
        {42, "Score : 042", "000042", "Score : 000042"},
        {5, "Score : 005", "000005", "Score : 000005"},
        {0, "Score : 000", "000000", "Score : 000000"},
        {1234567, "Score : 1234567", "1234567", "Score : 1234567"},
    };
    for (const Case& c : cases) {
        ShooterGame sg;
        writeStage(sg, "Stage");
        sg.world().prefs().setInt("TopScore", 900);
        Inv_AppManager::STA_lfeCnt = 1;
        sg.start("Stage");
        sg.runFrames(1);
        // Set again because the start step of a first stage has just put the count back to 4;
        // without this the loss below would leave 3 lives and no game over.
        Inv_AppManager::STA_lfeCnt = 1;  // the last cannon
        InvUI_TxtMngr::presScre = c.score;
        InvUI_TxtMngr::chckScreDisplay = true;
        // The display needs this frame before the cannon is lost: it stores a new best such as
        // 1234567, which the manager then reads from the store at game over.
        sg.runFrames(1);
        loseCannon(sg);
        ASSERT_TRUE(sg.on("GameOver")) << c.score;
        EXPECT_EQ(sg.label("ManagerScore"), c.manager);
        EXPECT_EQ(sg.label("Score"), c.play);
        EXPECT_EQ(sg.label("OverScore"), c.over);
        // The stored 900 stands for the first three scores, giving 000900, and only 1234567
        // replaces it.
        const std::string best = "Best : " + zeroFilled(std::max(900, c.score), 6);
        EXPECT_EQ(sg.label("ManagerBest"), best) << "read from the store at game over";
    }
}

TEST_F(ShooterStage, AClearedWaveShowsTheDisplaySlidingInAndLoadsTheNextStageFourSecondsLater) {
    for (bool ads : {false, true}) {
        ShooterGame sg;
        writeStage(sg, "Stage", {.ads = ads});
        sg.start("Stage");
        sg.runSeconds(4);
        Inv_AppManager::STA_StgClr = true;
        sg.runFrames(1);
        const double clearedAt = sg.now();
        EXPECT_FALSE(Inv_AppManager::STA_StgClr);
        EXPECT_TRUE(sg.on("Clear"));
        EXPECT_TRUE(Inv_AppManager::inPly) << "a clear leaves play as it is";
        // The slide covers x 5 to 0 in 0.25 s, so after 0.125 s it should be at 2.5. The tolerance
        // is for the interpolated position; the end position is checked exactly.
        sg.runSeconds(0.125);
        EXPECT_NEAR(sg.find("Clear").position().x, 2.5, 1e-4) << "halfway, linearly";
        EXPECT_EQ(sg.find("Clear").position().y, 1) << "sideways only";
        sg.runSeconds(0.125);
        EXPECT_EQ(sg.find("Clear").position().x, 0);
        // 0.25 s have passed since the clear, so this brings the total to one frame short of 4 s,
        // with the old scene still loaded.
        sg.runSeconds(3.75 - kSixtyFourth);
        EXPECT_EQ(sg.world().sceneName(), "Stage");
        sg.runFrames(1);
        EXPECT_EQ(sg.world().sceneName(), "Next");
        EXPECT_DOUBLE_EQ(sg.callTimes("LdNxtStgN").at(0) - clearedAt, 4.0);
        // Times are kept relative to the clear, and exact comparison works because whole steps of
        // 1/64 s add up without rounding.
        std::vector<double> adverts;
        for (double t : sg.callTimes("ShowAnAd")) adverts.push_back(t - clearedAt);
        EXPECT_EQ(adverts, ads ? std::vector<double>{2.0} : std::vector<double>{}) << "cnPlyAd " << ads;
    }
}

TEST_F(ShooterStage, TheLastCannonLostAfterAClearEndsTheGameAndTheNextStageStillLoadsWithNoLives) {
    writeStage(g, "Stage");
    g.start("Stage");
    g.runSeconds(4);
    // Lowered after the start step, which would have reset it. The clear is handled one frame
    // before the loss, so the load is already scheduled when the game ends, and the game over does
    // not cancel it.
    Inv_AppManager::STA_lfeCnt = 1;
    Inv_AppManager::STA_StgClr = true;
    g.runFrames(1);
    loseCannon(g);
    EXPECT_TRUE(g.on("GameOver"));
    EXPECT_TRUE(g.on("Clear"));
    g.runSeconds(4);
    EXPECT_EQ(g.world().sceneName(), "Next");
    // The count is class-level state, so it outlives the scene change, and the Next scene has no
    // manager that could alter it.
    EXPECT_EQ(Inv_AppManager::STA_lfeCnt, 0);
}

// No cannon script is involved: the manager itself polls the pickup flag, switches the shield on
// and lowers the flag, so one pickup acts once.
TEST_F(ShooterStage, TheShieldPickupSwitchesTheShieldOnOnce) {
    writeStage(g, "Stage");
    g.start("Stage");
    g.runFrames(1);
    ASSERT_FALSE(g.on("Shield"));
    Plyer_Contrl::SW_SH_Trigger = true;
    g.runFrames(1);
    EXPECT_TRUE(g.on("Shield"));
    EXPECT_FALSE(Plyer_Contrl::SW_SH_Trigger);
}

class ShooterScore : public ShooterTest {
protected:
    int32_t stored() { return g.world().prefs().getInt("TopScore"); }
    // Scores as play does: add the points, raise the flag, then run one frame for the display to
    // refresh. The points add to the running score and do not replace it.
    void score(int32_t points) {
        InvUI_TxtMngr::presScre += points;
        InvUI_TxtMngr::chckScreDisplay = true;
        g.runFrames(1);
    }
};

TEST_F(ShooterScore, ALaterStageKeepsTheScoreAndTheIconsOfTheLivesLeft) {
    writeStage(g, "Later", {.first = false, .iconsOn = true});
    Inv_AppManager::STA_lfeCnt = 3;
    InvUI_TxtMngr::presScre = 120;
    g.start("Later");
    g.runFrames(1);
    EXPECT_EQ(g.label("Score"), "000120");
    EXPECT_EQ(g.label("OverScore"), "Score : 000120");
    EXPECT_THAT(icons(g), ElementsAre("on", "on", "off"));
    EXPECT_EQ(stored(), 120) << "the carried score beats an empty store";
}

// Starting from a stored 10, the running score goes 8, 13, 15. The first leaves the best alone,
// and the other two each store a new one in the same frame.
TEST_F(ShooterScore, ANewBestIsStoredAtOnceAndTheGameOverBestLagsOneChangeBehind) {
    writeStage(g, "Stage");
    g.world().prefs().setInt("TopScore", 10);
    g.start("Stage");
    g.runFrames(1);
    EXPECT_EQ(g.label("Best"), "000010");
    score(8);
    EXPECT_EQ(stored(), 10);
    EXPECT_EQ(g.label("Score"), "000008");
    score(5);
    EXPECT_EQ(stored(), 13);
    EXPECT_EQ(g.label("Best"), "000013");
    EXPECT_EQ(g.label("OverBest"), "Best : 000010") << "the best as it stood before this refresh";
    score(2);
    // This refresh stores 15, but the game-over label is written from the best before it, 13,
    // while the play label already shows 15.
    EXPECT_EQ(g.label("OverBest"), "Best : 000013");
    EXPECT_EQ(g.label("Best"), "000015");
}

TEST_F(ShooterScore, SeveralChangesInOneFrameRefreshOnceAndAnUnraisedFlagRefreshesNothing) {
    writeStage(g, "Stage");
    g.start("Stage");
    g.runFrames(1);
    const size_t before = g.events("text").size();
    // Points added without the flag are kept but not shown; they appear with the next refresh,
    // which is why the label later reads 3 + 2 = 5.
    InvUI_TxtMngr::presScre += 3;
    g.runFrames(1);
    EXPECT_EQ(g.events("text").size(), before) << "no refresh without the flag";
    InvUI_TxtMngr::chckScreDisplay = true;
    InvUI_TxtMngr::presScre += 2;
    InvUI_TxtMngr::chckScreDisplay = true;
    g.runFrames(1);
    EXPECT_EQ(g.label("Score"), "000005");
    EXPECT_FALSE(InvUI_TxtMngr::chckScreDisplay);
    std::vector<std::string> scoreWrites;
    for (const Json& line : g.events("text"))
        if (line["name"] == "Score") scoreWrites.push_back(line["text"]);
    // One write comes from the start and one from the refresh. A 000003 here would mean the
    // unflagged change was shown, and a second 000005 that the two raises were handled separately.
    EXPECT_THAT(scoreWrites, ElementsAre("000000", "000005"));
}

TEST_F(ShooterScore, TheBestIsSharedWithTheCrossingGame) {
    writeStage(g, "Stage");
    g.world().prefs().setInt("TopScore", 900);  // the crossing game's
    g.start("Stage");
    g.runFrames(1);
    EXPECT_EQ(g.label("Best"), "000900");
    score(50);
    EXPECT_EQ(stored(), 900) << "a lower score leaves it";
    // Adds to the 50 already scored, making 901, the smallest score that beats the shared 900.
    score(851);
    EXPECT_EQ(stored(), 901);
}

TEST_F(ShooterScore, TheDisplayStartsAfterTheStageManagerWhateverTheSceneOrder) {
    // The display stands before the manager here, the reverse of writeStage, so scene order alone
    // would start it first. Floor, spawn markers and most labels are left out to check that unset
    // references are tolerated.
    g.scene("Stage", R"([
        {"name": "Score", "components": [{"type": "Text"}]},
        {"name": "Display", "components": [{"type": "InvUI_TxtMngr", "TEXT_presentScore": "Score"}]},
        {"name": "Manager", "components": [{"type": "Inv_AppManager", "isFstStg": true}]}
    ])");
    InvUI_TxtMngr::presScre = 42;  // left by the previous game
    g.start("Stage");
    g.runFrames(1);
    EXPECT_EQ(InvUI_TxtMngr::presScre, 0);
    // Had the display started first, it would have written the leftover score as 000042 before the
    // manager set it to zero.
    EXPECT_EQ(g.label("Score"), "000000");
    EXPECT_EQ(g.count("Cannon"), 0) << "no floor, no cannon, and nothing breaks";
}

}  // namespace
}  // namespace hop::test
