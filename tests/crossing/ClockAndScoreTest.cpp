// The stage clock, the score display, the flying score texts and the time bonus, through the
// real frame loop at quarter-second frames so that the clock lands on its thresholds exactly.

#include "tests/crossing/CrossingFixtures.h"

#include "crossing/AppManager.h"
#include "crossing/StgTmeManager.h"
#include "crossing/TimeBonusManager.h"
#include "crossing/UI_TextManager.h"

namespace hop::test {
namespace {

// Checks the clock's text format and the bonus rounding as plain tables, then plays small scenes
// frame by frame and compares labels, positions and trace events with hand-counted times. A frame
// is 0.25 s, which binary floats hold exactly, so most times can be compared for equality. The
// components share their state through static members such as StgTmeManager::tmr and
// UI_TextManager::presentScore. Tests set these directly, and whether that happens before or after
// the scene starts matters.
TEST(ClockText, TwoDigitsAfterThePointWithHalvesAwayFromZero) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary and so true halves; they must become 0.13 and 0.38,
    // where rounding to even would turn 0.125 into 0.12. 9.999 carries over into a second digit
    // before the point.
    const Case cases[] = {
        {120.0f, "120.00"}, {10.0f, "10.00"}, {9.75f, "9.75"},   {0.0f, "0.00"},
        {9.999f, "10.00"},  {0.125f, "0.13"}, {0.375f, "0.38"},  {119.98333f, "119.98"},
        {-0.25f, "-0.25"},  {57.5f, "57.50"}, {0.001f, "0.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatClock(c.seconds), c.text) << c.seconds;
}

TEST(TimeBonusRounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float seconds;
        int32_t bonus;
    };
    // 57.5 and 56.5 lie between two whole numbers and go to the even one, 58 and 56; rounding
    // halves up would give 57 for the second. Negative times down to -0.5 give 0, which matters
    // because the clock can overstep zero.
    const Case cases[] = {{57.5f, 58}, {56.5f, 56}, {37.5f, 38}, {36.5f, 36}, {0.5f, 0},   {1.5f, 2},
                          {57.49f, 57}, {57.51f, 58}, {120.0f, 120}, {0.0f, 0}, {-0.25f, 0}, {-0.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(timeBonus(c.seconds), c.bonus) << c.seconds;
}

/// A clock with its two labels, starting from `from` seconds.
class Clock : public CrossingTest {
protected:
    // The labels begin the wrong way round, White off and Red on, so the tests can see the clock
    // set them right in its first frame.
    void startClock(float from) {
        g.scene("S", R"([
            {"name": "Clock", "components": [{"type": "StgTmeManager", "Text_White": "White", "Text_Red": "Red"}]},
            {"name": "White", "active": false, "components": [{"type": "Text"}]},
            {"name": "Red", "components": [{"type": "Text"}]}
        ])");
        // This must be set before the scene starts, since the clock takes its starting time from
        // it.
        AppManager::static_stgTme = from;
        g.start("S");
    }
    std::string white() { return g.find("White").get<Text>()->text; }
    std::string red() { return g.find("Red").get<Text>()->text; }
};

TEST_F(Clock, ShowsTheStartingTimeAndStandsStillForTwoSecondsAndWhileNotPlaying) {
    startClock(120);
    AppManager::isPlaying = true;
    g.runFrames(1);
    EXPECT_TRUE(g.on("White"));
    EXPECT_FALSE(g.on("Red"));
    // The label is switched on one frame before its text is written, so it is still empty here.
    EXPECT_EQ(white(), "");
    g.runFrames(1);  // setTmr, 0.01 s after the start step
    EXPECT_EQ(white(), "120.00");
    // The start step is in frame 1 and the two-second wait is 8 frames, so frame 9 still shows the
    // full time and frame 10 is the first to count.
    g.runFrames(7);  // allowStart runs at the end of frame 9
    EXPECT_EQ(StgTmeManager::tmr, 120.0f);
    // Frames 10 to 13 take off 4 x 0.25 = 1 s.
    g.runFrames(4);
    EXPECT_EQ(StgTmeManager::tmr, 119.0f);
    EXPECT_EQ(white(), "119.00");
    AppManager::isPlaying = false;
    // Two seconds pass without playing. They are not made up afterwards: the next playing frame
    // takes off a single step, from 119.00 to 118.75.
    g.runFrames(8);
    EXPECT_EQ(StgTmeManager::tmr, 119.0f);
    AppManager::isPlaying = true;
    g.runFrames(1);
    EXPECT_EQ(white(), "118.75");
}

TEST_F(Clock, TurnsRedBelowTenAndAtExactlyTenGoesRedAndBackInTheSameFrame) {
    startClock(11);
    AppManager::isPlaying = true;
    g.runFrames(9);   // running from frame 10 on
    g.runFrames(4);   // 11 - 4 x 0.25 = 10.00 exactly
    EXPECT_EQ(StgTmeManager::tmr, 10.0f);
    std::vector<std::string> switches;
    // Frame 13 is the 9 waiting frames plus the 4 counted ones, the frame in which the clock
    // reaches 10.
    for (const Json& line : g.trace.lines)
        if (line["ev"] == "active" && line["f"] == 13)
            switches.push_back(line["name"].get<std::string>() + (line["on"].get<bool>() ? " on" : " off"));
    // The order is part of the check. At exactly 10 both switches happen, red first and then back
    // to white, so the end state alone would not show the detour.
    EXPECT_THAT(switches, ::testing::ElementsAre("White off", "Red on", "White on", "Red off"));
    EXPECT_TRUE(g.on("White"));
    EXPECT_FALSE(g.on("Red"));
    EXPECT_EQ(white(), "10.00");
    // From here each label holds its own last text: white keeps 9.75 after it is hidden, and red
    // gets its first time, 9.50, one frame later.
    g.runFrames(1);  // 9.75: written into the white label, then the switch
    EXPECT_FALSE(g.on("White"));
    EXPECT_TRUE(g.on("Red"));
    g.runFrames(1);
    EXPECT_EQ(red(), "9.50");
    EXPECT_EQ(white(), "9.75");
}

TEST_F(Clock, TimesOutWithZerosInRedAndStopsForGood) {
    startClock(0.5f);
    AppManager::isPlaying = true;
    // Nine waiting frames and one counted step leave 0.5 - 0.25 = 0.25.
    g.runFrames(10);  // 0.25
    g.runFrames(1);   // 0.00: the time-out
    EXPECT_TRUE(AppManager::outOfTime);
    EXPECT_TRUE(g.on("Red"));
    // The time-out text is fixed and has a colon; formatClock would give 0.00.
    EXPECT_EQ(red(), "00:00");
    // Lowered by hand so that the check after 20 more frames shows the time-out is not raised a
    // second time.
    AppManager::outOfTime = false;
    g.runFrames(20);  // a new frog would set isPlaying again: the clock stays stopped
    EXPECT_EQ(StgTmeManager::tmr, 0.0f);
    EXPECT_EQ(red(), "00:00");
    EXPECT_FALSE(AppManager::outOfTime);
}

TEST_F(Clock, AClockOverstepsZeroButShowsNoNegativeTime) {
    startClock(0.3f);
    AppManager::isPlaying = true;
    // The steps go 0.3, 0.05, -0.2. The time itself is not clamped at zero, so code that reads tmr
    // must cope with a small negative value; only the label hides it.
    g.runFrames(11);
    EXPECT_LT(StgTmeManager::tmr, 0.0f);
    EXPECT_TRUE(AppManager::outOfTime);
    EXPECT_EQ(red(), "00:00");
}

/// A score display with its four labels, the score label tagged "Score", and a stage manager.
class Score : public CrossingTest {
protected:
    // The flag decides whether the stage resets the score to zero or carries it over. Now stands
    // at (3, 7, 0), which is where flying texts are expected to land.
    void writeStage(bool first) {
        g.scene("S", std::string(R"([
            {"name": "Display", "components": [{"type": "UI_TextManager", "TEXT_presentScore": "Now",
              "TEXT_bestScore": "Best", "GAMEOVERTEXT_presentScore": "OverNow", "GAMEOVERTEXT_bestScore": "OverBest"}]},
            {"name": "Now", "tag": "Score", "position": [3, 7, 0], "components": [{"type": "Text"}]},
            {"name": "Best", "components": [{"type": "Text"}]},
            {"name": "OverNow", "components": [{"type": "Text"}]},
            {"name": "OverBest", "components": [{"type": "Text"}]},
            {"name": "Manager", "components": [{"type": "AppManager", "firstStge": )") +
                               (first ? "true" : "false") + "}]}]");
    }
    std::string label(const std::string& name) { return g.find(name).get<Text>()->text; }
    // A change takes both steps: the new score and the flag that asks the display to refresh. The
    // display lowers the flag once it has done so.
    void add(int points) {
        UI_TextManager::presentScore += points;
        UI_TextManager::checkScoreDisplay = true;
    }
    int32_t stored() { return g.world().prefs().getInt("TopScore"); }
};

TEST_F(Score, AFirstStageStartsAtZeroAndALaterOneShowsTheCarriedScoreAtOnce) {
    for (bool first : {true, false}) {
        CrossingGame cg;
        // The two best-score labels are left unnamed here, so this also covers a display that has
        // only some of its labels.
        cg.scene("S", std::string(R"([
            {"name": "Display", "components": [{"type": "UI_TextManager", "TEXT_presentScore": "Now",
              "GAMEOVERTEXT_presentScore": "OverNow"}]},
            {"name": "Now", "components": [{"type": "Text"}]}, {"name": "OverNow", "components": [{"type": "Text"}]},
            {"name": "Manager", "components": [{"type": "AppManager", "firstStge": )") +
                          (first ? "true" : "false") + "}]}]");
        // Set before the start on purpose: a first stage has to wipe the 57, a later one has to
        // show it.
        UI_TextManager::presentScore = 57;
        cg.start("S");
        cg.runFrames(1);
        EXPECT_EQ(cg.find("Now").get<Text>()->text, first ? "0" : "57");
        EXPECT_EQ(cg.find("OverNow").get<Text>()->text, first ? "Score : 0" : "Score : 57");
    }
}

TEST_F(Score, TheGameOverBestLagsOneChangeBehindAndANewBestIsStored) {
    writeStage(true);
    // The old best must be stored before the start, because the labels show it from the first
    // frame.
    g.world().prefs().setInt("TopScore", 5);
    g.start("S");
    g.runFrames(1);
    EXPECT_EQ(label("Best"), "5");
    EXPECT_EQ(label("OverBest"), "Best : 5");
    // 7 beats the stored 5, so 7 is stored and shown by Best, while OverBest still shows the best
    // from before this change. The next change, to 8, brings OverBest only to 7.
    add(7);
    g.runFrames(1);
    EXPECT_EQ(label("Now"), "7");
    EXPECT_EQ(label("OverNow"), "Score : 7");
    EXPECT_EQ(stored(), 7);
    EXPECT_EQ(label("Best"), "7");
    EXPECT_EQ(label("OverBest"), "Best : 5");
    add(1);
    g.runFrames(1);
    EXPECT_EQ(label("OverBest"), "Best : 7");
    EXPECT_EQ(label("Best"), "8");
    EXPECT_EQ(stored(), 8);
}

TEST_F(Score, ALowerScoreLeavesTheStoredBestAndABestFromTheOtherGameShows) {
    writeStage(true);
    g.world().prefs().setInt("TopScore", 300);  // the shooter's
    g.start("S");
    g.runFrames(1);
    // 12 is below 300, so the refresh must leave both the stored value and the best labels alone.
    add(12);
    g.runFrames(1);
    EXPECT_EQ(stored(), 300);
    EXPECT_EQ(label("Best"), "300");
    EXPECT_EQ(label("OverBest"), "Best : 300");
}

TEST_F(Score, SeveralChangesInOneFrameRefreshOnce) {
    writeStage(true);
    g.start("S");
    g.runFrames(1);
    // Counts how often the game-over label was written, using the trace, since the label itself
    // shows only its last text.
    const auto refreshes = [&] {
        int n = 0;
        for (const Json& line : g.trace.lines)
            if (line["ev"] == "text" && line["name"] == "OverNow") ++n;
        return n;
    };
    // Starting the scene may already have written the label, so only the difference counts.
    const int before = refreshes();
    add(1);
    add(25);
    add(10);
    // The second frame would show a repeated refresh if the flag had not been lowered after the
    // first.
    g.runFrames(2);
    EXPECT_EQ(refreshes(), before + 1);
    EXPECT_EQ(label("Now"), "36");
    EXPECT_FALSE(UI_TextManager::checkScoreDisplay);
}

TEST_F(Score, APayingTextFliesToTheScoreShakesItAndPaysOnceOnArrival) {
    g.templ("Plus", R"({"name": "Plus"})");
    g.templ("Fanfare", R"({"name": "Fanfare"})");
    g.templ("Text25", R"({"name": "Text25", "components": [{"type": "TxtFlying", "hitScore": true,
        "howMuchScore": 25, "SFX_PlusScor": "Plus", "SFX_BonusScoreText": "Fanfare", "isBonusScoreTxt": true}]})");
    writeStage(true);
    g.start("S");
    g.runFrames(1);
    SceneObject* text = g.world().create(TemplateRef{"Text25", g.world().content().findTemplate("Text25")}, {-1, -5, 81});
    // Kept beside the raw pointer because it can be asked at the end whether the object still
    // exists.
    const ObjectRef textRef = text;
    g.runFrames(1);  // started
    EXPECT_EQ(g.count("Fanfare"), 1);
    // Halfway from (-1, -5) to (3, 7) is (1, 1). The flight takes 2 s, or 8 frames after the
    // starting one.
    g.runFrames(4);  // 1 s: halfway along a straight line
    EXPECT_NEAR(text->position().x, 1, 1e-4);
    EXPECT_NEAR(text->position().y, 1, 1e-4);
    // At 1.75 s nothing may have been paid yet; points and sound both belong to the arrival in the
    // next frame.
    g.runFrames(3);
    EXPECT_EQ(UI_TextManager::presentScore, 0);
    EXPECT_EQ(g.count("Plus"), 0);
    g.runFrames(1);  // 2 s
    EXPECT_EQ(text->position(), (Vec3{3, 7, 0}));
    EXPECT_EQ(UI_TextManager::presentScore, 25);
    EXPECT_EQ(g.count("Plus"), 1);
    g.runFrames(1);  // the score label is shaking sideways only
    const Vec3 shaking = g.find("Now").position();
    EXPECT_EQ(shaking.y, 7.0f);
    EXPECT_NE(shaking.x, 3.0f);
    // By now 0.75 s have passed since the arrival. The label must be back at its exact place, or
    // repeated shakes would make it wander.
    g.runFrames(2);  // 0.4 s of shake are over
    EXPECT_EQ(g.find("Now").position(), (Vec3{3, 7, 0}));
    EXPECT_EQ(label("Now"), "25");
    // Ten more seconds show that a text which stays at the label does not pay again.
    g.runFrames(40);
    EXPECT_EQ(UI_TextManager::presentScore, 25);
    EXPECT_TRUE(textRef) << "the text's own template decides when it goes";
}

TEST_F(Score, ATextThatDoesNotPayDriftsAwayWhateverItsAmount) {
    g.templ("Plus", R"({"name": "Plus"})");
    // hitScore is left out here, and that alone decides: the 50 points are not paid, no sound is
    // made and the score label is not shaken.
    g.templ("Drift", R"({"name": "Drift", "components": [{"type": "TxtFlying", "howMuchScore": 50,
        "SFX_PlusScor": "Plus"}]})");
    writeStage(true);
    g.start("S");
    g.runFrames(1);
    SceneObject* text = g.world().create(TemplateRef{"Drift", g.world().content().findTemplate("Drift")}, {2, 2, 81});
    g.runFrames(10);
    // x and y have each moved by -1 while the depth of 81 stays.
    EXPECT_EQ(text->position(), (Vec3{1, 1, 81}));
    EXPECT_EQ(UI_TextManager::presentScore, 0);
    EXPECT_EQ(g.count("Plus"), 0);
    EXPECT_EQ(g.find("Now").position(), (Vec3{3, 7, 0}));
}

TEST_F(Score, TheTimeBonusPaysTheRoundedSecondsLeftThreeSecondsAfterTheClear) {
    struct Case {
        float left;
        int32_t bonus;
    };
    // The zero case still goes the whole way: a "+0" text flies, the sound is made once and the
    // score stays at 100.
    for (const Case& c : {Case{57.5f, 58}, Case{56.5f, 56}, Case{0.0f, 0}}) {
        CrossingGame cg;
        cg.templ("Plus", R"({"name": "Plus"})");
        cg.templ("Fanfare", R"({"name": "Fanfare"})");
        cg.templ("Flying", R"({"name": "Flying", "components": [{"type": "Text"}]})");
        // Clear starts inactive so that the bonus begins only when the test switches it on. There
        // is no clock in this scene, so the tmr set below is not counted down.
        cg.scene("S", R"([
            {"name": "Clear", "active": false, "children": [{"name": "Bonus", "components": [{"type": "Text"},
              {"type": "TimeBonusManager", "thisText": "Bonus", "Tmpl_TextFly": "Flying", "TextSpnPos": "From",
               "SFX_PlusScor": "Plus", "SFX_BonusScoreText": "Fanfare"}]}]},
            {"name": "From", "position": [-2, 0, 30]},
            {"name": "Now", "tag": "Score", "position": [2, 4, 0]}
        ])");
        cg.start("S");
        UI_TextManager::presentScore = 100;
        StgTmeManager::tmr = c.left;
        cg.runFrames(1);
        cg.find("Clear").setActive(true);
        cg.runFrames(1);  // started
        const std::string what = std::to_string(c.left);
        EXPECT_EQ(cg.find("Bonus").get<Text>()->text, "Time Bonus : " + std::to_string(c.bonus)) << what;
        // 0.75 s after the clear the text must not exist yet; it appears at 1 s.
        cg.runFrames(3);
        EXPECT_EQ(cg.count("Flying"), 0) << what;
        cg.runFrames(1);  // 1 s
        ASSERT_EQ(cg.count("Flying"), 1) << what;
        SceneObject& flying = *cg.made("Flying")[0];
        EXPECT_EQ(flying.get<Text>()->text, "+" + std::to_string(c.bonus)) << what;
        EXPECT_EQ(cg.creations("Flying")[0]["x"], -2.0);
        // The x comes from the From marker, but the depth is 81, not the marker's 30.
        EXPECT_EQ(cg.creations("Flying")[0]["z"], 81.0);
        EXPECT_EQ(cg.count("Fanfare"), 1) << what;
        // These 7 frames lead to 2.75 s, one frame before the text has finished its 2 s flight and
        // pays.
        cg.runFrames(7);
        EXPECT_EQ(UI_TextManager::presentScore, 100) << what;
        cg.runFrames(1);  // 3 s after the clear
        EXPECT_EQ(UI_TextManager::presentScore, 100 + c.bonus) << what;
        // The scene has no score display to lower the flag, so it can still be seen raised here.
        EXPECT_TRUE(UI_TextManager::checkScoreDisplay) << what;
        EXPECT_EQ(flying.position(), (Vec3{2, 4, 0})) << what;
        EXPECT_EQ(cg.count("Plus"), 1) << what;
    }
}

}  // namespace
}  // namespace hop::test
