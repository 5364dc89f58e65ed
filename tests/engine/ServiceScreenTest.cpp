// Service screens over the game: while one is up the scene stands still (game time, physics,
// steps, delayed calls, tweens), the screen alone takes presses, the back key and typed text,
// it is drawn over the still scene, and the game goes on with an ordinary frame once it closes.

#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include "engine/headless/InputScript.h"
#include "engine/headless/StateDump.h"
#include "engine/input/Pointer.h"
#include "engine/render/Renderer.h"
#include "engine/services/ScriptedServices.h"
#include "engine/services/ServiceScreen.h"
#include "platform/Components.h"
#include "platform/Tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace hop::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = PointerInput::Event::Kind;

// Builds small scenes from JSON, opens one or more screens over them through the world's services,
// and steps frames by hand, so queued input and timed work take effect as the frames run. Two
// separate records show who received what: the screen's own heard list, and the journal that the
// scene's probes write to. Most checks pair the two, asserting that one side got the input and the
// other did not. The drawing tests at the end render the world into a canvas and read back single
// pixels.
constexpr float kStep = 1.0f / 60.0f;

/// A screen that writes down every hook it hears, with an OK button in the middle of the screen
/// and a Later button that starts hidden.
class NoteScreen : public ServiceScreen {
public:
    // The OK area is left, top, width and height, so its centre is (360, 640), the middle of a 720
    // by 1280 screen. Later starts as a copy and moves down to 800..900, clear of OK at 590..690,
    // so a press can hit one button at most.
    NoteScreen() : ServiceScreen("notes") {
        ScreenButton ok;
        ok.name = "Ok";
        ok.area = {260, 590, 200, 100};
        ok.label = "OK";
        ScreenButton later = ok;
        later.name = "Later";
        later.area.top = 800;
        later.label = "LATER";
        later.visible = false;
        buttons = {ok, later};
    }
    void onButton(std::string_view name) override { heard.push_back("button " + std::string(name)); }
    void onBack() override { heard.push_back("back"); }
    // Reads field without checking it, as onTextChanged does, so a test that expects typed text
    // must give the screen a field before opening it.
    void onSubmit() override { heard.push_back("submit " + field->text); }
    void onTextChanged() override { heard.push_back("text " + field->text); }
    // The sum is kept in a double so that adding 120 small float steps still lands within 1e-4 of
    // two seconds.
    void onFrame(float realSeconds) override { upFor += realSeconds; }

    // Hooks in the order they came, with their argument. Tests compare the whole list, so an extra
    // or repeated hook fails them as well as an absent one.
    std::vector<std::string> heard;
    double upFor = 0;
};

class ServiceScreenTest : public ::testing::Test {
protected:
    // The journal is a free function's state and not part of the fixture, so it is emptied first;
    // lines left by an earlier test would count in frameSteps and noted. The probes must be
    // registered before a scene that names the Probe type is started.
    void SetUp() override {
        journal().clear();
        registerProbes(game.registry());
    }
    ServiceScreens& screens() { return game.world().services().screens(); }
    PointerInput& pointer() { return game.session().pointer; }
    /// Frame steps the probe named `label` has run.
    static int frameSteps(const std::string& label) {
        // rfind with position 0 tries just the start of the line, which makes this a prefix test:
        // "Clock:frame@3" counts for Clock, while a label that merely ends in Clock does not.
        return static_cast<int>(std::count_if(journal().begin(), journal().end(), [&](const std::string& line) {
            return line.rfind(label + ":frame@", 0) == 0;
        }));
    }
    // Matches anywhere in a line and does not count. Callers pass as much as they need to pin
    // down: "Under:A" for an operation, "Pad:B@7" for an operation in one given frame.
    static bool noted(const std::string& what) {
        return std::any_of(journal().begin(), journal().end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    }

    // Members are destroyed in reverse order, so the screen goes before the game that lists it.
    // Several tests end with the screen still up, so keep this order.
    SceneFixture game;
    NoteScreen screen;
};

TEST_F(ServiceScreenTest, WhileAScreenIsUpTheSceneStandsStillAndItResumesWithAnOrdinaryFrame) {
    game.scene("S", R"([
        {"name": "Clock", "components": [{"type": "Probe", "scheduleAtStart": "Mark", "delay": 1}]},
        {"name": "Faller", "components": [{"type": "Body"}, {"type": "Collider"}]},
        {"name": "Glider", "components": [{"type": "Probe", "label": "Glider"}]}
    ])");
    World& world = game.start("S");
    world.tweens().moveTo(game.find("Glider"), {{"x", 10}, {"time", 2}, {"easetype", "linear"}});
    game.runFrames(30);
    // Held by value, so it keeps the numbers from before the screen opened while world.time() goes
    // on changing.
    const Time before = world.time();
    const float fallerY = game.find("Faller").position().y, gliderX = game.find("Glider").position().x;
    // Both objects start at 0, so these two checks prove that physics and the tween were really
    // moving. Without them the equalities below could pass on a scene that had not begun to move.
    ASSERT_LT(fallerY, 0);
    ASSERT_GT(gliderX, 0);
    const int steps = frameSteps("Clock");

    screens().open(screen);
    game.runFrames(120);  // two seconds with the screen up
    // Compared exactly, with no tolerance: a stopped clock has nothing added to it, so even a
    // rounding difference would mean that time leaked in.
    EXPECT_EQ(world.time().now, before.now);
    EXPECT_EQ(world.time().delta, 0);
    EXPECT_EQ(world.time().sinceSceneLoad, before.sinceSceneLoad);
    EXPECT_EQ(game.find("Faller").position().y, fallerY);
    EXPECT_EQ(game.find("Glider").position().x, gliderX);
    EXPECT_EQ(frameSteps("Clock"), steps);
    EXPECT_FALSE(noted("Mark"));
    // The run's own clocks go on: the frames count and real time passes, for the screen too.
    EXPECT_EQ(world.time().frame, before.frame + 120);
    // 120 frames of 1/60 s make the 2.0 seconds expected of both the unscaled clock and the
    // screen's own onFrame sum.
    EXPECT_NEAR(world.time().unscaledNow, before.unscaledNow + 2.0, 1e-4);
    EXPECT_NEAR(screen.upFor, 2.0, 1e-4);

    screen.close();
    game.runFrames(1);
    EXPECT_FLOAT_EQ(world.time().delta, kStep) << "an ordinary frame, not the time the screen was up";
    EXPECT_NEAR(world.time().now, before.now + kStep, 1e-9);
    EXPECT_EQ(frameSteps("Clock"), steps + 1);
    EXPECT_LT(game.find("Faller").position().y, fallerY);
    EXPECT_GT(game.find("Glider").position().x, gliderX);
    // The delayed call keeps its place on the game clock: a second of game time after start.
    game.runFrames(28);
    // 30 frames before the screen, 1 after it and these 28 make 59, one short of the 60 frames in
    // the call's one-second delay. The next 3 bring it to 62, past the second with room for
    // rounding.
    EXPECT_FALSE(noted("Mark"));
    game.runFrames(3);
    EXPECT_TRUE(noted("Mark"));
}

TEST_F(ServiceScreenTest, AScreenOpenedDuringAFrameLetsThatFrameFinishAndTheNextStandsStill) {
    game.scene("S", R"([
        {"name": "Opener", "components": [{"type": "Probe"}]},
        {"name": "After", "components": [{"type": "Probe"}]}
    ])");
    World& world = game.start("S");
    game.behaviourOn<Probe>("Opener").onFrame = [&](Probe&) {
        // Frames 1 to 3 step as usual and 4 to 6 stand still, which gives three steps out of six
        // frames. After is listed behind Opener, so its third step shows that opening does not cut
        // the running frame short.
        if (world.time().frame == 3) screens().open(screen);
    };
    game.runFrames(6);
    EXPECT_EQ(frameSteps("Opener"), 3);
    EXPECT_EQ(frameSteps("After"), 3) << "the behaviours after the opener still had their step in frame 3";
}

TEST_F(ServiceScreenTest, TheServicesAnswersStillArriveWhileAScreenIsUp) {
    game.scene("S", "[]");
    World& world = game.start("S");
    auto& ads = world.services().useAdvertising<ScriptedAdvertising>();
    // Counts successes alone. A failed load leaves loaded at 0, which the final check reports.
    struct Heard : AdvertLoadListener {
        void onAdvertLoaded(std::string_view) override { ++loaded; }
        void onAdvertLoadFailed(std::string_view, AdvertError, std::string_view) override {}
        int loaded = 0;
    } heard;
    ads.answerAfterFrames = 3;
    ads.load("Break", heard);
    // Opened after the request but before its answer is due, so all three frames of waiting pass
    // with the screen up.
    screens().open(screen);
    game.runFrames(3);
    EXPECT_EQ(heard.loaded, 1);
}

TEST_F(ServiceScreenTest, PressesReachTheScreensButtonsAndNeverTheSceneBelow) {
    // A scene button exactly under the screen's OK button.
    game.scene("S", R"([
        {"name": "Under", "components": [{"type": "UiRect", "size": [200, 100]},
                                         {"type": "Button", "onRelease": {"object": "Under", "behaviour": "Probe", "operation": "A"}}, {"type": "Probe"}]}
    ])");
    game.start("S");
    screens().open(screen);
    // The scene's rectangle has the same 200 by 100 size and no offset, so this point, (360, 640),
    // lies inside both buttons. Whichever side takes the press is therefore decided by the screen
    // being up, not by position.
    const Vec2 ok = screen.button("Ok")->area.centre();

    pointer().queue({Kind::Down, 1, ok, {}});
    game.runFrames(1);
    EXPECT_TRUE(screen.button("Ok")->pressed);
    EXPECT_THAT(screen.heard, IsEmpty()) << "a click is a press and a release";
    pointer().queue({Kind::Up, 1, ok, {}});
    game.runFrames(1);
    EXPECT_FALSE(screen.button("Ok")->pressed);

    // Sliding off before letting go cancels; a press on no button does nothing.
    pointer().queue({Kind::Down, 2, ok, {}});
    // 300 below the centre is y 940, past OK's lower edge at 690 and also past Later's at 900, so
    // the release falls on no button at all.
    pointer().queue({Kind::Up, 2, {ok.x, ok.y + 300}, {}});
    pointer().queue({Kind::Down, 3, {50, 50}, {}});
    pointer().queue({Kind::Up, 3, {50, 50}, {}});
    // The hidden button takes no press: the touch lands on nothing.
    const Vec2 later = screen.button("Later")->area.centre();
    pointer().queue({Kind::Down, 4, later, {}});
    pointer().queue({Kind::Up, 4, later, {}});
    // A click by name goes through the same touch path.
    pointer().queue({Kind::ClickNamed, 0, {}, "Ok"});
    // One frame works through all seven queued events in order. Of these just the click by name
    // ends in a hook, which makes the second "button Ok" in the list below.
    game.runFrames(1);

    EXPECT_THAT(screen.heard, ElementsAre("button Ok", "button Ok"));
    EXPECT_FALSE(noted("Under:A"));
}

TEST_F(ServiceScreenTest, AScriptedClickOfAHiddenButtonStopsTheRunAndOneOfTheSceneOnlyWritesALogLine) {
    game.scene("S", R"([
        {"name": "Under", "components": [{"type": "UiRect"}, {"type": "Button", "onRelease": {"object": "Under", "behaviour": "Probe", "operation": "A"}},
                                         {"type": "Probe"}]}
    ])");
    game.start("S");
    screens().open(screen);
    // Under does exist in the scene, but with a screen up the name is looked up among that
    // screen's buttons. The last value is the script line that the press came from.
    pointer().queue({Kind::ClickNamed, 0, {}, "Under", 7});
    game.runFrames(1);
    EXPECT_THAT(game.logLines(), Contains("Input script: no button named 'Under' on the 'notes' screen"));
    EXPECT_FALSE(noted("Under:A"));

    pointer().queue({Kind::ClickNamed, 0, {}, "Later", 9});
    // The error leaves through runFrames itself, so the test catches it here; reaching ADD_FAILURE
    // means that nothing was thrown.
    try {
        game.runFrames(1);
        ADD_FAILURE() << "a click of a hidden button went through";
    } catch (const ScriptedPressError& e) {
        EXPECT_EQ(e.line, 9);
        EXPECT_EQ(e.reason, "click 'Later': the button is not showing on the 'notes' screen");
    }
    // Visibility is read when the click is handled, so changing it on the open screen is enough.
    // The click going through also shows that the run can continue after the error.
    screen.button("Later")->visible = true;
    pointer().queue({Kind::ClickNamed, 0, {}, "Later"});
    game.runFrames(1);
    EXPECT_THAT(screen.heard, ElementsAre("button Later"));
}

TEST_F(ServiceScreenTest, ASceneButtonHeldWhenTheScreenOpensIsLetGoInTheGamesNextFrame) {
    game.scene("S", R"([
        {"name": "Pad", "components": [{"type": "UiRect", "size": [200, 100], "offset": [0, 400]},
                                       {"type": "Button", "onPress": {"object": "Pad", "behaviour": "Probe", "operation": "A"},
                                                  "onRelease": {"object": "Pad", "behaviour": "Probe", "operation": "B"}},
                                       {"type": "Probe"}]}
    ])");
    World& world = game.start("S");
    // Asks the layout where the offset rectangle ends up, so the press hits the pad without the
    // test repeating the placement arithmetic.
    const Vec2 pad = game.session().pointer.layout.place(*game.find("Pad").get<UiRect>()).centre();
    pointer().queue({Kind::Down, 1, pad, {}});
    game.runFrames(1);
    ASSERT_TRUE(noted("Pad:A"));
    screens().open(screen);
    pointer().queue({Kind::Up, 1, pad, {}});
    game.runFrames(5);
    EXPECT_FALSE(noted("Pad:B")) << "the game is in the background";
    screen.close();
    // Frames keep counting under the screen: one before it and five during it make 6, so the
    // release has to be noted as "Pad:B@7", in the first frame the game gets back.
    const uint64_t closedAfter = world.time().frame;
    game.runFrames(1);
    EXPECT_TRUE(noted("Pad:B@" + std::to_string(closedAfter + 1)));
}

TEST_F(ServiceScreenTest, TheBackKeyGoesToTheScreenAndTheGameNeverSeesIt) {
    game.scene("S", R"([{"name": "Game", "components": [{"type": "Probe"}]}])");
    World& world = game.start("S");
    game.behaviourOn<Probe>("Game").onFrame = [&](Probe& p) {
        if (world.keyboard().wentDown("escape")) p.note("escape");
    };
    screens().open(screen);
    world.keys().tap("escape");
    game.runFrames(1);
    EXPECT_THAT(screen.heard, ElementsAre("back"));
    screen.close();
    // Two frames give a key press that had been kept for the game time to show up. The second tap
    // further down is the control: it proves that the probe would have noted one.
    game.runFrames(2);
    EXPECT_FALSE(noted("escape"));
    world.keys().tap("escape");
    game.runFrames(1);
    EXPECT_TRUE(noted("escape")) << "with the screen gone the key is the game's again";
}

TEST_F(ServiceScreenTest, ATextFieldTakesPrintableTypingUpToItsLengthBackspaceAndReturn) {
    game.scene("S", "[]");
    World& world = game.start("S");
    screens().queueText("early");  // typed before any screen asked for text: dropped
    // Gives the early text a frame to be thrown away in. If it were kept, it would turn up in
    // front of the first row's letters.
    game.runFrames(1);
    // Set before opening, because the field's presence is what makes the screen want text.
    screen.field.emplace();
    screen.field->area = {160, 400, 400, 80};
    screen.field->maxLength = 6;
    screens().open(screen);
    EXPECT_TRUE(screens().wantsText());

    struct Step {
        std::string typed;
        const char* key;  // tapped in the same frame
        std::vector<std::string> heard;
    };
    // The rows build on one another, as the field keeps its text between them: "Frg" has three
    // letters, so "ggy King" has room for "ggy" and loses the rest. Typing several letters in one
    // frame gives one text hook, and return leaves the text in place.
    const Step steps[] = {
        {"Fr\xC3\xB6g\t", nullptr, {"text Frg"}},  // not ASCII, not printable: left out
        {"ggy King", nullptr, {"text Frgggy"}},   // cut at six letters
        {"", "backspace", {"text Frggg"}},
        {"", "return", {"submit Frggg"}},
        {"", nullptr, {}},
    };
    for (const Step& s : steps) {
        // Emptied per row, so that a row lists the hooks of its own frame and an idle frame must
        // produce none.
        screen.heard.clear();
        screens().queueText(s.typed);
        if (s.key) world.keys().tap(s.key);
        game.runFrames(1);
        EXPECT_EQ(screen.heard, s.heard) << s.typed << (s.key ? s.key : "");
    }
    EXPECT_EQ(screen.field->text, "Frggg");
}

TEST_F(ServiceScreenTest, HooksMayCloseTheScreenAndTheRestOfTheFramesInputWaitsForTheGame) {
    game.scene("S", R"([
        {"name": "Under", "components": [{"type": "UiRect", "size": [200, 100]},
                                         {"type": "Button", "onPress": {"object": "Under", "behaviour": "Probe", "operation": "A"}}, {"type": "Probe"}]}
    ])");
    game.start("S");
    // Records the press through the base class and then closes from inside the hook, while the
    // frame's input is still being worked through.
    struct ClosingScreen : NoteScreen {
        void onButton(std::string_view name) override {
            NoteScreen::onButton(name);
            close();
        }
    } closing;
    screens().open(closing);
    const Vec2 ok = closing.button("Ok")->area.centre();
    pointer().queue({Kind::ClickNamed, 0, {}, "Ok"});
    pointer().queue({Kind::Down, 1, ok, {}});  // the next press, after the screen has gone
    // Takes the click, which closes the screen, and leaves the queued press alone. The scene's
    // button acts on press and not on release, so that single event is enough to show where it
    // went.
    game.runFrames(1);
    EXPECT_THAT(closing.heard, ElementsAre("button Ok"));
    EXPECT_FALSE(screens().up());
    EXPECT_FALSE(noted("Under:A"));
    game.runFrames(1);
    EXPECT_TRUE(noted("Under:A")) << "the press after the close is the game's";
}

TEST_F(ServiceScreenTest, ScreensStackAndAScreenThatGoesWhileUpClosesFirst) {
    game.scene("S", "[]");
    World& world = game.start("S");
    // Held by pointer so that the test can destroy it while it is up, which must take it off the
    // stack.
    auto dialog = std::make_unique<NoteScreen>();
    screens().open(screen);
    screens().open(*dialog);
    screens().open(screen);  // up already: stays where it is
    EXPECT_THAT(screens().showing(), ElementsAre(&screen, dialog.get()));
    EXPECT_EQ(screens().top(), dialog.get());
    // The dump lists names from the bottom up; both screens share one name, so showing() above is
    // what tells them apart.
    EXPECT_EQ(dumpState(world)["services"]["screens"], Json::array({"notes", "notes"}));

    world.keys().tap("escape");
    game.runFrames(1);
    EXPECT_THAT(dialog->heard, ElementsAre("back"));
    EXPECT_THAT(screen.heard, IsEmpty()) << "only the screen on top takes input";

    dialog.reset();
    EXPECT_THAT(screens().showing(), ElementsAre(&screen));
    screen.close();
    // Closing a screen that is already closed changes nothing.
    screen.close();
    EXPECT_FALSE(screens().up());
}

TEST_F(ServiceScreenTest, OpeningClosingAndWhatTheScreenTakesAreTraced) {
    game.scene("S", "[]");
    World& world = game.start("S");
    screens().open(screen);
    pointer().queue({Kind::ClickNamed, 0, {}, "Ok"});
    world.keys().tap("escape");
    game.runFrames(1);
    screen.close();
    std::vector<std::string> ops;
    for (const Json& e : game.events("screen")) {
        EXPECT_EQ(e["name"], "notes");
        // Just the button events carry a "button" entry, so it is tested for before it is read;
        // the others are listed by their op alone.
        ops.push_back(e["op"].get<std::string>() + (e.contains("button") ? " " + e["button"].get<std::string>() : ""));
    }
    EXPECT_THAT(ops, ElementsAre("open", "button Ok", "back", "close"));
}

TEST(ServiceScreenScript, TypeTakesTheRestOfTheLineAsTheText) {
    // The text is put together from words, so two spaces become one, and everything from the # on
    // is dropped.
    const std::vector<InputEvent> events = parseInputScript("1 type Frog  King   # a name\n2 type x\n", "in.txt");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::Type);
    EXPECT_EQ(events[0].name, "Frog King");
    EXPECT_EQ(events[1].name, "x");
    EXPECT_THROW(parseInputScript("1 type\n", "in.txt"), InputScriptError);
}

class ServiceScreenDrawing : public ServiceScreenTest {
protected:
    void SetUp() override {
        // The base must run first, for its emptied journal and registered probes. The shipped font
        // is then copied into the fixture's own files, where the content loader finds it for the
        // label and the text.
        ServiceScreenTest::SetUp();
        game.file("sprites/green.txt", "palette\ng #00ff00\npixels\ngg\ngg\n");
        std::ifstream font(std::filesystem::path(HOPSHOT_CONTENT_DIR) / "font" / "pixel.txt");
        std::stringstream text;
        text << font.rdbuf();
        game.file("font/pixel.txt", text.str());
        // A blue scene under the screen.
        game.scene("S", R"([{"name": "Camera", "components": [{"type": "Camera", "background": "#0000ff"}]}])");
        game.start("S");
    }
    // Makes a new canvas and renderer on each call and runs no frame, so opening or closing a
    // screen shows in the very next call.
    Canvas::Rgb drawnAt(int x, int y, int width = 720, int height = 1280) {
        Canvas canvas(width, height);
        Renderer renderer(canvas.renderer(), game.session().content, game.world().log());
        renderer.draw(game.world(), game.session().pointer.layout);
        return canvas.pixel(x, y);
    }
};

TEST_F(ServiceScreenDrawing, TheScreenCoversTheSceneWithItsBackgroundPicturesButtonsAndText) {
    using Rgb = Canvas::Rgb;
    EXPECT_EQ(drawnAt(10, 10), (Rgb{0, 0, 255}));
    screen.background = {1, 0, 0, 1};
    // The picture covers the top left 100 by 100, so (10, 10) shows it and (200, 50) lies beyond
    // it on the plain background.
    screen.pictures.push_back({"green", {0, 0, 100, 100}});
    screen.texts.push_back({"HI", {360, 200}, 70});
    screens().open(screen);
    EXPECT_EQ(drawnAt(10, 10), (Rgb{0, 255, 0})) << "the picture";
    EXPECT_EQ(drawnAt(200, 50), (Rgb{255, 0, 0})) << "the background over the scene";
    EXPECT_EQ(drawnAt(360, 1000), (Rgb{255, 0, 0})) << "a hidden button draws nothing";
    const Rgb panel = drawnAt(270, 640);
    EXPECT_NE(panel, (Rgb{255, 0, 0})) << "the OK button's panel";
    // The text's letters are white somewhere along its middle row.
    Canvas canvas(720, 1280);
    // Draws once and reads a whole row from that canvas, where drawnAt would draw again for each
    // of the 160 pixels.
    Renderer renderer(canvas.renderer(), game.session().content, game.world().log());
    renderer.draw(game.world(), game.session().pointer.layout);
    int white = 0;
    for (int x = 280; x < 440; ++x) white += canvas.pixel(x, 200) == Rgb{255, 255, 255};
    EXPECT_GT(white, 10);
    // In a wide window the screen covers the letterbox, not the bars.
    EXPECT_EQ(drawnAt(10, 360, 1280, 720), (Rgb{0, 0, 0}));
    // In a 1280 by 720 window the 720 by 1280 layout shrinks by 0.5625 to 405 pixels wide, roughly
    // x 438 to 842. So 640 is on the screen and 10 is in the black bar.
    EXPECT_EQ(drawnAt(640, 700, 1280, 720), (Rgb{255, 0, 0}));

    screen.close();
    EXPECT_EQ(drawnAt(200, 50), (Rgb{0, 0, 255}));
}

}  // namespace
}  // namespace hop::test
