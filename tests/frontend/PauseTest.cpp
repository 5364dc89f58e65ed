// Pausing a stage: the pause button, the back key and its leave dialog, and leaving for the
// title scene with time running again.

#include "tests/support/SceneFixture.h"

#include "frontend/GamePaused.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// Drives a GamePaused component in a small scripted stage and reads back the time scale, which of
// four objects show, and how many click sounds were created. The fixture starts the stage and runs
// one frame, so the start step has been applied before a test body begins. Sounds and time-scale
// changes are read from one shared trace, which keeps growing until a test clears it. Two tests
// build their own SceneFixture instead, because they need other scene data or a fresh game for
// each case.
class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        game.templ("Click", R"({"name": "Click", "components": [{"type": "AudioSource"}]})");
        // The scene shows the resume icon and the pause dialog: the start step hides them.
        game.scene("Stage", R"([
            {"name": "PausIcn"}, {"name": "RmeIcon"}, {"name": "PauseDialog"},
            {"name": "LeaveDialog", "active": false},
            {"name": "Pauser", "components": [{"type": "GamePaused", "PausIcn": "PausIcn", "RmeIcon": "RmeIcon",
                "pausDia": "PauseDialog", "backButton": "LeaveDialog", "SFX_ButtonPress": "Click"}]}])");
        game.scene("Title", "[]");
        world = &game.start("Stage");
        game.runFrames(1);
    }

    // The frame after the call lets the game react before the test looks. That includes the back
    // key: a key still held is seen in this same frame.
    void call(const char* operation) {
        game.invoke("Pauser", operation);
        game.runFrames(1);
    }
    bool shown(const char* name) { return game.on(name); }
    /// Which of the pause icon, resume icon, pause dialog and leave dialog show.
    std::vector<bool> screen() { return {shown("PausIcn"), shown("RmeIcon"), shown("PauseDialog"), shown("LeaveDialog")}; }
    /// Button sounds made since the trace was last cleared.
    int sounds() {
        // Each comparison adds 0 or 1, so a sound is counted by the object made from the Click
        // template, not by any audio being played.
        int n = 0;
        for (const Json& e : game.events("create")) n += e["name"] == "Click";
        return n;
    }
    // Lists the changes to the time scale in order. A scale that was never changed gives an empty
    // list, not a list holding 1.
    std::vector<float> timeScales() {
        std::vector<float> out;
        for (const Json& e : game.events("timescale")) out.push_back(e["value"]);
        return out;
    }

    SceneFixture game;
    World* world = nullptr;
};

TEST_F(Pause, StartHidesTheResumeIconAndTheDialogAndLeavesTimeAlone) {
    EXPECT_THAT(screen(), ElementsAre(true, false, false, false));
    EXPECT_EQ(world->time().scale, 1.0f);
    EXPECT_TRUE(timeScales().empty());
}

TEST(GamePaused, PauseIconAndLeaveDialogKeepWhatTheSceneGivesThem) {
    SceneFixture game;
    // Both objects start in the opposite state from the fixture's stage: pause icon off, leave
    // dialog on. A start step that set either of them would show up here.
    game.scene("Stage", R"([{"name": "PausIcn", "active": false}, {"name": "LeaveDialog"},
        {"name": "Pauser", "components": [{"type": "GamePaused", "PausIcn": "PausIcn", "backButton": "LeaveDialog"}]}])");
    game.start("Stage");
    game.runFrames(2);
    EXPECT_FALSE(game.on("PausIcn"));
    EXPECT_TRUE(game.on("LeaveDialog"));
}

TEST_F(Pause, PauseButtonStopsThenResumesWithASoundEachTime) {
    call("ButtonPressed");
    EXPECT_EQ(world->time().scale, 0.0f);
    EXPECT_THAT(screen(), ElementsAre(false, true, true, false));
    EXPECT_EQ(sounds(), 1);
    // Exact equality is right for the clock: thirty frames at scale 0 each add a delta of 0, so it
    // may not drift at all.
    const double stoppedAt = world->time().now;
    game.runFrames(30);
    EXPECT_EQ(world->time().now, stoppedAt);
    EXPECT_EQ(world->time().delta, 0.0f);

    call("ButtonPressed");
    EXPECT_EQ(world->time().scale, 1.0f);
    EXPECT_THAT(screen(), ElementsAre(true, false, false, false));
    EXPECT_EQ(sounds(), 2);
}

TEST_F(Pause, BackKeyHeldStopsTheGameOnceSilentlyAndAgainAfterStayWhileStillHeld) {
    // Both keys go through the same running game, so each pass has to end as it began: key
    // released, time running, dialog closed and trace empty. Without the clearing at the end, the
    // sound counts for the second key would start at 2.
    for (const char* key : {"escape", "e"}) {
        world->keys().press(key);
        game.runFrames(10);
        EXPECT_EQ(world->time().scale, 0.0f) << key;
        EXPECT_THAT(screen(), ElementsAre(true, false, false, true)) << key;  // the icons are not touched
        EXPECT_EQ(sounds(), 0) << key;
        EXPECT_THAT(timeScales(), ElementsAre(0.0f)) << key;  // held for ten frames, fired once

        // Stay while the key is still held: running again, the held key stops the game again.
        call("NotExitPressed");
        // The back key is silent, so the one sound shows that Stay did run. The frame inside
        // call() then saw the held key and stopped time again.
        EXPECT_EQ(sounds(), 1) << key;
        EXPECT_EQ(world->time().scale, 0.0f) << key;
        EXPECT_TRUE(shown("LeaveDialog")) << key;
        // With the key up, the next Stay is not undone by the frame that follows it.
        world->keys().release(key);

        call("NotExitPressed");
        EXPECT_EQ(world->time().scale, 1.0f) << key;
        EXPECT_THAT(screen(), ElementsAre(true, false, false, false)) << key;
        EXPECT_EQ(sounds(), 2) << key;
        game.trace.lines.clear();
    }
}

TEST_F(Pause, BackKeyDoesNothingWhilePausedByTheButton) {
    call("ButtonPressed");
    world->keys().tap("escape");
    game.runFrames(2);
    EXPECT_THAT(screen(), ElementsAre(false, true, true, false));
    // The single 0 came from the button. The tap neither wrote the scale again nor opened the
    // leave dialog.
    EXPECT_THAT(timeScales(), ElementsAre(0.0f));
}

TEST_F(Pause, PauseButtonDuringTheLeaveDialogRunsTheGameWithTheDialogStillOpen) {
    world->keys().tap("escape");
    game.runFrames(1);
    // Time is already at 0 from the back key, so this press resumes instead of pausing. It leaves
    // the leave dialog as it was.
    call("ButtonPressed");
    EXPECT_EQ(world->time().scale, 1.0f);
    EXPECT_THAT(screen(), ElementsAre(true, false, false, true));
    // Running again, so the back key works again.
    call("NotExitPressed");
    world->keys().tap("e");
    game.runFrames(1);
    EXPECT_EQ(world->time().scale, 0.0f);
    EXPECT_TRUE(shown("LeaveDialog"));
}

TEST_F(Pause, LeavingFromEitherStopRunsTimeAgainBeforeTheTitleLoads) {
    struct Case {
        const char* how;
        bool backKey;
    };
    for (const Case c : {Case{"pause button", false}, Case{"back key", true}}) {
        SceneFixture g;
        g.templ("Click", R"({"name": "Click", "components": [{"type": "AudioSource"}]})");
        // One object plays both dialogs and the icons are left unset, since this test looks at the
        // order of events and not at the screen.
        g.scene("Stage", R"([{"name": "Dialog", "active": false}, {"name": "Pauser", "components": [{"type": "GamePaused",
            "pausDia": "Dialog", "backButton": "Dialog", "SFX_ButtonPress": "Click"}]}])");
        g.scene("Title", "[]");
        World& w = g.start("Stage");
        g.runFrames(1);
        Behaviour& pauser = g.behaviourOn<GamePaused>("Pauser");
        if (c.backKey) {
            w.keys().tap("escape");
            g.runFrames(1);
        } else {
            w.invoke(pauser, "ButtonPressed");
        }
        // If the stop had failed, the scale would still be 1 and the check after leaving would
        // pass for the wrong reason.
        ASSERT_EQ(w.time().scale, 0.0f) << c.how;
        w.invoke(pauser, "ExitPressed");
        g.runFrames(1);
        EXPECT_EQ(w.sceneName(), "Title") << c.how;
        EXPECT_EQ(w.time().scale, 1.0f) << c.how;
        // Time runs again first, then the sound, then the load.
        std::vector<std::string> order;
        // Keeps only scale changes, scene loads and click sounds. A value is appended as a whole
        // number, so a change to 0.0 reads "timescale0".
        for (const Json& e : g.trace.lines)
            if (e["ev"] == "timescale" || e["ev"] == "scene" || (e["ev"] == "create" && e["name"] == "Click"))
                order.push_back(e["ev"].get<std::string>() + (e.contains("value") ? std::to_string(e["value"].get<int>()) : ""));
        // The first "scene" is the stage itself. The button makes its sound before it stops time,
        // which gives that case one more "create"; from "timescale1" on, both cases are the same.
        const std::vector<std::string> expected = c.backKey
            ? std::vector<std::string>{"scene", "timescale0", "timescale1", "create", "scene"}
            : std::vector<std::string>{"scene", "create", "timescale0", "timescale1", "create", "scene"};
        EXPECT_EQ(order, expected) << c.how;
        g.runFrames(30);
        EXPECT_GT(w.time().sinceSceneLoad, 0.0) << c.how;  // the title's clock runs
    }
}

}  // namespace
}  // namespace hop::test
