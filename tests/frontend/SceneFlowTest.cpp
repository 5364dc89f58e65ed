// The loading scene's clock, scene buttons, and the title screen's buttons: leaderboard,
// rate, privacy and quit.

#include "tests/support/SceneFixture.h"

#include "engine/input/Pointer.h"
#include "engine/services/ScriptedServices.h"
#include "platform/Components.h"
#include "platform/AppServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ----- Loading scene -----

TEST(ScreenMang, LoadingTextShowsFiveSecondsInOnlyWhenTheWaitIsLonger) {
    struct Case {
        float wait;
        bool textShows;
    };
    // The waits lie on both sides of five seconds and leave out five itself, where the text and
    // the load would fall due together.
    const Case cases[] = {{3, false}, {4.9f, false}, {5.5f, true}, {7, true}};
    for (const Case& c : cases) {
        SceneFixture game;
        game.scene("Loading", R"([
            {"name": "LoadingText", "components": [{"type": "Text", "text": "LOADING..."}]},
            {"name": "Clock", "components": [{"type": "ScreenMang", "time": )" + std::to_string(c.wait) +
                                  R"(, "sceneString": "Title", "TEXT_Loading": "LoadingText"}]}])");
        game.scene("Title", "[]");
        World& world = game.start("Loading");
        // Both stay empty until the event is seen, so "never happened" cannot be mistaken for a
        // time of zero.
        std::optional<double> shownAt, loadedAt;
        bool hiddenAfterShowing = false;
        // Gives up after 600 frames, so a title that never loads fails the assertion below instead
        // of looping for ever.
        for (int f = 0; f < 10 * 60 && !loadedAt; ++f) {
            game.runFrames(1);
            // The scene is checked before the text, because the text belongs to the loading scene
            // and there is nothing to ask about once the title has replaced it.
            if (world.sceneName() == "Title") {
                loadedAt = world.time().now;
                break;
            }
            const bool on = game.on("LoadingText");
            if (on && !shownAt) shownAt = world.time().now;
            if (!on && shownAt) hiddenAfterShowing = true;
        }
        ASSERT_TRUE(loadedAt) << c.wait;
        // Time moves in whole frames and the load is noticed only between them, so the moment can
        // be off by a frame or two.
        EXPECT_NEAR(*loadedAt, c.wait, 2.5 * kFrame) << c.wait;
        EXPECT_EQ(shownAt.has_value(), c.textShows) << c.wait;
        if (shownAt) {
            EXPECT_NEAR(*shownAt, 5.0, 2.5 * kFrame) << c.wait;
        }
        EXPECT_FALSE(hiddenAfterShowing) << c.wait;
    }
}

// The shipped loading scene: the game's name and a bar that fills from the first frame on,
// full before the title replaces it, in the same three seconds as ever.
TEST(LoadingScene, ShowsTheNameAndAFillingBarFromTheFirstFrameAndStillLeavesAtThreeSeconds) {
    SceneFixture game({.shippedContent = true});
    World& world = game.start("Loading");
    // Where a player sees an interface object: its rectangle, grown about its centre by its scale.
    auto drawn = [&](const std::string& name) {
        // The x scale is applied by hand to the placed rectangle, while top and height stay as
        // placed. A rectangle 400 wide with its centre at 500 and a scale of 0.25 is drawn 100
        // wide, with its left edge at 450.
        SceneObject& o = game.find(name);
        const ScreenRect r = game.session().pointer.layout.place(*o.get<UiRect>());
        const float w = r.width * std::fabs(o.worldScale().x);
        return ScreenRect{r.centre().x - w / 2, r.top, w, r.height};
    };
    game.runFrames(1);
    EXPECT_EQ(game.find("GameName").get<Text>()->text, "HOPSHOT");
    EXPECT_TRUE(game.find("GameName").activeInHierarchy());
    ASSERT_TRUE(game.find("LoadingBar").activeInHierarchy());
    const ScreenRect frame = drawn("LoadingBar");

    // Minus one means "not seen yet". It also lets the first share pass the check that the bar
    // never shrinks, whatever that share is.
    float filled = -1, startedAt = -1, fullAt = -1, fillLeft = 0;
    std::optional<double> leftAt;
    for (int f = 0; f < 4 * 60; ++f) {
        // This has to come before the bar is measured, since the bar goes away with the loading
        // scene.
        if (world.sceneName() != "Loading") {
            leftAt = world.time().now;
            break;
        }
        const ScreenRect fill = drawn("LoadingBarFill");
        const float share = fill.width / frame.width;
        if (startedAt < 0) startedAt = share;
        EXPECT_GE(share, filled) << "the bar never empties, at " << world.time().now << " s";
        filled = share;
        // A share above 0.95 counts as full, so the fill need not reach the very edge of its
        // frame. Only the first such moment is kept.
        if (fullAt < 0 && share > 0.95f) fullAt = static_cast<float>(world.time().now);
        // It grows rightwards from one left end, inside the frame.
        if (f == 0) fillLeft = fill.left;
        // Scaling alone would pull both ends towards the centre. For the left edge to stay put,
        // the fill has to shift to the right as it widens.
        EXPECT_NEAR(fill.left, fillLeft, 1.0f) << world.time().now << " s";
        EXPECT_GE(fill.left, frame.left);
        EXPECT_LE(fill.left + fill.width, frame.left + frame.width);
        EXPECT_GT(fill.top, frame.top);
        EXPECT_LT(fill.top + fill.height, frame.top + frame.height);
        EXPECT_FALSE(game.find("LoadingText").activeInHierarchy()) << "the loading text waits for five seconds";
        game.runFrames(1);
    }
    EXPECT_LT(startedAt, 0.05f) << "empty at the start";
    // This also catches a bar that never fills: fullAt would still be -1, which the later
    // comparison with the leaving time would let through.
    EXPECT_GT(fullAt, 2.0f) << "filling all the way";
    ASSERT_TRUE(leftAt);
    EXPECT_LT(fullAt, *leftAt) << "full before the title comes";
    EXPECT_NEAR(*leftAt, 3.0, 2.5 * kFrame) << "no longer than before";
}

// ----- Scene buttons -----

class SceneButton : public ::testing::Test {
protected:
    // The press names the button's own object, so a tap travels from the pointer through Button to
    // loadScene on the LoadScreen beside it. The UiRect gives the tap an area to hit.
    void SetUp() override {
        game.templ("Click", R"({"name": "Click", "components": [{"type": "AudioSource", "playOnWake": true}]})");
        game.scene("Menu", R"([{"name": "Go", "components": [
            {"type": "UiRect", "size": [300, 120]},
            {"type": "Button", "onPress": {"object": "Go", "behaviour": "LoadScreen", "operation": "loadScene"}},
            {"type": "LoadScreen", "sceneName": "Next", "SFX_PressedButton": "Click"}]}])");
        game.scene("Next", "[]");
    }
    SceneFixture game;
};

TEST_F(SceneButton, PressLoadsThreeQuartersOfASecondLaterAndASecondPressDoesNotLoadAgain) {
    World& world = game.start("Menu");
    game.runFrames(1);
    game.tap("Go");
    // The wait is measured from here, after the tap, and not from the start of the scene.
    const double pressedAt = world.time().now;
    EXPECT_EQ(game.countNamed("Click"), 1);
    game.runSeconds(0.4);
    game.tap("Go");  // within the 0.75 s: sound, animation and another load again
    EXPECT_EQ(game.countNamed("Click"), 2);
    EXPECT_EQ(std::count(world.logLines().begin(), world.logLines().end(), "Pressed"), 2);

    std::optional<double> loadedAt;
    // The loop does not stop at the first load. The second press would fall due about 1.15 s after
    // the first (0.4 + 0.75), and these two further seconds leave it time to show in the trace.
    for (int f = 0; f < 120; ++f) {
        game.runFrames(1);
        if (!loadedAt && world.sceneName() == "Next") loadedAt = world.time().now;
    }
    ASSERT_TRUE(loadedAt);
    EXPECT_NEAR(*loadedAt - pressedAt, 0.75, 1.5 * kFrame);
    // The first load took the button and its second call with it: one load in all.
    std::vector<std::string> scenes;
    for (const Json& e : game.events("scene")) scenes.push_back(e["name"]);
    EXPECT_THAT(scenes, ElementsAre("Menu", "Next"));
}

TEST_F(SceneButton, SwellStartsFromWhereverTheSquashStood) {
    World& world = game.start("Menu");
    game.runFrames(1);
    game.tap("Go");
    const SceneObject& button = game.find("Go");
    float lowest = 1;
    for (int f = 0; f < 36; ++f) {  // 0.6 s: both tweens are over, the load is not due yet
        game.runFrames(1);
        // The smallest scale seen is the point where the squash was cut off, because the swell
        // only grows from there.
        lowest = std::min(lowest, button.localScale().x);
    }
    // The squash eases out towards 0.8 over 0.2 s (1 - 2^(-10 t/0.2)) and is cut off about
    // 0.11 s in, at roughly 0.804; the swell then multiplies that scale by 1.2.
    EXPECT_GT(lowest, 0.802f);
    EXPECT_LT(lowest, 0.808f);
    // Compared with the measured low point and not with 0.8 x 1.2 = 0.96: from 0.804 the swell
    // ends near 0.965, and the tolerance is fine enough to tell the two apart.
    EXPECT_NEAR(button.localScale().x, lowest * 1.2f, 1e-4);
    EXPECT_NEAR(button.localScale().y, lowest * 1.2f, 1e-4);
    EXPECT_EQ(button.localScale().z, 1.0f);
    // The button scaled above belongs to this scene, so the measurements hold only while the load
    // is still pending.
    EXPECT_EQ(world.sceneName(), "Menu");
}

// ----- Title screen -----

TEST(TitleScr, AsksForSixHundredFramesASecond) {
    SceneFixture game;
    game.scene("Title", R"([{"name": "Screen", "components": [{"type": "TitleScr"}]}])");
    World& world = game.start("Title");
    game.runFrames(1);
    EXPECT_EQ(world.app().targetFrameRate(), 600);
}

TEST(LeaveApp, QuitButtonQuitsTheApplication) {
    SceneFixture game;
    game.scene("Title", R"([{"name": "Quit", "components": [{"type": "UiRect"},
        {"type": "Button", "onPress": {"object": "Quit", "behaviour": "LeaveApp", "operation": "leave"}},
        {"type": "LeaveApp"}]}])");
    World& world = game.start("Title");
    game.runFrames(1);
    // Read before the tap as well, so that the request can only have come from the press.
    EXPECT_FALSE(world.quitRequested());
    game.tap("Quit");
    EXPECT_TRUE(world.quitRequested());
}

TEST(Private, OpensOnlyWebAddresses) {
    struct Case {
        const char* address;
        bool opened;
    };
    // Only the http and https addresses open. Another scheme, a space inside an otherwise good
    // address, or no address at all is refused.
    const Case cases[] = {
        {"https://hopshot.example/privacy", true},
        {"http://hopshot.example/privacy", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://hopshot.example/privacy policy", false},  // a space could split a command line
        {"", false},
    };
    for (const Case& c : cases) {
        SceneFixture game;
        game.scene("Title", R"([{"name": "Privacy", "components": [{"type": "UiRect"},
            {"type": "Button", "onPress": {"object": "Privacy", "behaviour": "Private", "operation": "openPrivacyLink"}},
            {"type": "Private", "privacyUrl": ")" + std::string(c.address) + R"("}]}])");
        World& world = game.start("Title");
        game.runFrames(1);
        game.tap("Privacy");
        const auto urls = game.events("url");
        if (c.opened) {
            // The count is asserted first because the next line reads the first element.
            ASSERT_EQ(urls.size(), 1u) << c.address;
            EXPECT_EQ(urls[0]["address"], c.address);
        } else {
            EXPECT_TRUE(urls.empty()) << c.address;
            // A refusal has to leave a line in the log as well as open nothing. The assertion
            // comes first because back() needs a log that is not empty.
            ASSERT_FALSE(world.logLines().empty()) << c.address;
            EXPECT_THAT(world.logLines().back(), HasSubstr("Refused to open")) << c.address;
        }
    }
}

// ----- Rate prompt -----

void writeRateScene(SceneFixture& game) {
    // Only registers the template and the scene. Starting is left to the caller, who can store a
    // press counter first and have the button find it when it starts.
    game.templ("Click", R"({"name": "Click", "components": [{"type": "AudioSource"}]})");
    game.scene("Title", R"([{"name": "Rate", "components": [{"type": "UiRect"},
        {"type": "Button", "onPress": {"object": "Rate", "behaviour": "RateButton", "operation": "buttonPress"}},
        {"type": "RateButton", "Audio_Button": "Click", "storeUrl": "https://hopshot.example/store"}]}])");
}

TEST(RateButton, PulsesOnlyWhileNeverPressed) {
    struct Case {
        std::optional<int32_t> stored;
        bool pulses;
    };
    // A missing counter has to act like a stored 0. The values 1, 2 and -1 all stop the pulse, so
    // what matters is being different from zero, not being positive.
    const Case cases[] = {{std::nullopt, true}, {0, true}, {1, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SceneFixture game;
        writeRateScene(game);
        if (c.stored) game.session().prefs->setInt("PlayCounter", *c.stored);
        game.start("Title");
        const std::string label = c.stored ? std::to_string(*c.stored) : "none";
        const SceneObject& rate = game.find("Rate");
        game.runFrames(42);  // 0.7 s into the pulse
        if (!c.pulses) {
            EXPECT_EQ(rate.localScale(), (Vec3{1, 1, 1})) << label;
            // The scale alone could belong to a pulse that has not moved yet; a count of zero
            // shows that none was started.
            EXPECT_EQ(game.session().tweens.count(rate), 0) << label;
            continue;
        }
        // One frame changes the scale by 0.03 / 42, about 0.0007, so the tolerance allows for
        // roughly two frames.
        EXPECT_NEAR(rate.localScale().x, 1.03f, 0.0015f) << label;  // 3 % bigger, linearly over 0.7 s
        EXPECT_NEAR(rate.localScale().y, 1.03f, 0.0015f) << label;
        game.runFrames(42);
        EXPECT_NEAR(rate.localScale().x, 1.0f, 0.0015f) << label;  // and back
        // Half of a 0.7 s stroke gives half of the 3 %, hence 1.015. A pulse that ran only once
        // would still be at 1.
        game.runFrames(21);
        EXPECT_NEAR(rate.localScale().x, 1.015f, 0.0015f) << label;  // and on again
    }
}

class RatePrompt : public ::testing::Test {
protected:
    void SetUp() override {
        writeRateScene(game);
    }
    // Counts the tweens running on the button now. The object is looked up afresh each time, so
    // this also works after the scene has been loaded again.
    int pulses() { return game.session().tweens.count(game.find("Rate")); }
    SceneFixture game;
};

TEST_F(RatePrompt, EveryPressOpensTheStorePageASecondLaterAndSetsTheFlagOnly) {
    World& world = game.start("Title");
    game.runFrames(1);
    game.tap("Rate");
    EXPECT_EQ(world.prefs().getInt("PlayCounter"), 1);
    EXPECT_EQ(game.countNamed("Click"), 1);
    EXPECT_EQ(pulses(), 1);  // the running pulse is not stopped by the press
    // The two waits bracket the one-second delay: nothing after 0.9 s, one page after 1.05 s.
    game.runSeconds(0.9);
    EXPECT_TRUE(game.events("url").empty());
    game.runSeconds(0.15);
    ASSERT_EQ(game.events("url").size(), 1u);
    EXPECT_EQ(game.events("url")[0]["address"], "https://hopshot.example/store");

    game.tap("Rate");
    game.runSeconds(1.1);
    EXPECT_EQ(game.events("url").size(), 2u);
    EXPECT_EQ(world.prefs().getInt("PlayCounter"), 1);  // a flag, not a count
    // Looks at the values written and not just the final one, so a counter that rose and was put
    // back would be noticed.
    for (const Json& e : game.events("prefs")) EXPECT_EQ(e["value"], 1);

    // Back on the title, the button no longer pulses.
    world.loadScene("Title");
    // These frames let the load take effect and the new button start. It reads the flag the old
    // one stored.
    game.runFrames(3);
    EXPECT_EQ(pulses(), 0);
    EXPECT_EQ(game.find("Rate").localScale(), (Vec3{1, 1, 1}));
}

// ----- Leaderboard button -----

constexpr const char* kLeaderboardButton = R"({"name": "Board", "components": [{"type": "UiRect"},
    {"type": "Button", "onPress": {"object": "Board", "behaviour": "TitScrnMgr", "operation": "ShwLderBord"}},
    {"type": "TitScrnMgr"}]})";

TEST(TitScrnMgr, WithoutTheLeaderboardObjectThePressDoesNothing) {
    SceneFixture game;
    game.scene("Title", std::string("[") + kLeaderboardButton + "]");
    World& world = game.start("Title");
    game.runFrames(1);
    game.tap("Board");
    // A second press is the one that would open the leaderboard after a sign-in, so both steps are
    // tried with the object absent.
    game.tap("Board");
    EXPECT_TRUE(world.logLines().empty());
    EXPECT_EQ(world.sceneName(), "Title");
}

TEST(TitScrnMgr, SignedOutAPressOnlySignsInAndOnceSignedInItOpensTheLeaderboard) {
    SceneFixture game;
    // The scripted services are put in before the scene starts, and the reference is kept so that
    // the test can read the calls they received.
    auto& services = game.world().services().useGameServices<ScriptedGameServices>();
    game.scene("Title", std::string("[") + kLeaderboardButton +
                            R"(, {"name": "Services", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]}])");
    game.start("Title");
    game.runFrames(1);
    // The list of calls is not cleared, so these are totals since the start. One "authenticate"
    // after the second press means that press did not sign in again.
    const auto count = [&services](const char* op) {
        return std::count_if(services.calls.begin(), services.calls.end(), [op](const ServiceCall& c) { return c.op == op; });
    };
    game.tap("Board");
    EXPECT_EQ(count("authenticate"), 1);
    game.runFrames(1);  // the sign-in has gone through, but nothing opens by itself
    EXPECT_EQ(count("showLeaderboard"), 0);
    game.tap("Board");
    EXPECT_EQ(count("showLeaderboard"), 1);
    EXPECT_EQ(count("authenticate"), 1);
}

}  // namespace
}  // namespace hop::test
