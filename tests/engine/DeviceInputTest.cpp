// From SDL's input events to the game: touches and clicks through the letterbox onto the
// interface's buttons and sliders, keys by their names, and game controllers and the desktop's
// direction keys through the scene's InputMap.

#include "engine/input/DeviceInput.h"
#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Feeds hand-built SDL events to DeviceInput::handle and checks what the game then sees: journal
// lines written by Probe components, the state of buttons and sliders, and the keys the World's
// keyboard reports. Keyboard state is mostly read straight after handle, while button and slider
// checks run a frame first, so that the world can act on the pointer. The fixture's tests call
// startIn before they send an event, because it starts the scene and builds the input. The journal
// lives outside the fixture, so it is cleared before each test.
constexpr float kStep = 1.0f / 60.0f;

// The 720 × 1280 screen is scaled by the smaller of the two ratios and centred. For a 1280 × 720
// output that is 720 / 1280 = 0.5625, so the box is 405 wide; 875 pixels are left over, and half
// of them, 437.5, becomes a left edge of 437.
TEST(Letterbox, FitsTheScreenIntoAnyOutputAndMapsPointsBack) {
    struct Case {
        int outW, outH;
        int left, top, width, height;
    } cases[] = {
        {720, 1280, 0, 0, 720, 1280},     // exact
        {1440, 2560, 0, 0, 1440, 2560},   // a high-DPI drawable: twice the pixels
        {1280, 720, 437, 0, 405, 720},    // landscape: bars left and right
        {1080, 2400, 0, 240, 1080, 1920},  // a tall phone: bars above and below
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::fit(c.outW, c.outH);
        EXPECT_EQ(box.left, c.left) << c.outW << "x" << c.outH;
        EXPECT_EQ(box.top, c.top) << c.outW << "x" << c.outH;
        EXPECT_EQ(box.width, c.width) << c.outW << "x" << c.outH;
        EXPECT_EQ(box.height, c.height) << c.outW << "x" << c.outH;
        // The screen's corners and centre come back where they went.
        for (Vec2 p : {Vec2{0, 0}, Vec2{360, 640}, Vec2{719, 1279}}) {
            const auto back = box.toLogical(box.toOutput(p));
            // An assertion that stops the test, since the next lines read through the optional. It
            // is empty for output points that lie on a bar, so the points tried here all lie
            // within the screen, up to its last pixel at 719, 1279.
            ASSERT_TRUE(back.has_value());
            EXPECT_NEAR(back->x, p.x, 1e-3);
            EXPECT_NEAR(back->y, p.y, 1e-3);
        }
    }
}

class DeviceInputTest : public ::testing::Test {
protected:
    // The probes must be registered before startIn loads a scene that names the "Probe" component
    // type.
    void SetUp() override {
        journal().clear();
        registerProbes(game.registry());
    }

    /// A window of 640 × 360 points whose drawable area is twice that (a high-DPI screen),
    /// landscape, so the 720 × 1280 screen is letterboxed with bars left and right.
    void startIn(const std::string& objects) {
        // The order matters: the input is built from the started world and its session's pointer,
        // and must be added as a system before any frame runs.
        game.scene("S", objects);
        World& world = game.start("S");
        input = std::make_unique<DeviceInput>(world, game.session().pointer);
        world.addSystem(*input);
        // The first two numbers are the window's size in points, which mouse events use; the
        // letterbox is in output pixels, twice as many each way. Mixing the two up would put every
        // click in the wrong place.
        input->setScreen(640, 360, Letterbox::fit(1280, 720));
    }

    // Window points for a logical point: the screen is 405 pixels across, from 437, so a
    // logical pixel is 0.5625 output pixels, and a point is two output pixels.
    static Vec2 pointsFor(Vec2 logical) {
        // The screen's centre, 360, 640, goes to output 437 + 360 × 0.5625 = 639.5 across and 360
        // down, which is window point 319.75, 180.
        const Letterbox box = Letterbox::fit(1280, 720);
        const Vec2 out = box.toOutput(logical);
        return {out.x / 2, out.y / 2};
    }

    static SDL_Event mouse(Uint32 type, Vec2 points) {
        SDL_Event e{};
        e.type = type;
        // Not SDL_TOUCH_MOUSEID, which marks the mouse events SDL makes up from touches, so this
        // counts as a real mouse.
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        // SDL 2 gives mouse positions in whole points. One point is two output pixels, or about
        // 3.6 logical pixels, so rounding can move a click by up to 1.8 logical pixels; the
        // positions tested leave room for that.
        e.button.x = static_cast<int>(std::lround(points.x));
        e.button.y = static_cast<int>(std::lround(points.y));
        return e;
    }
    // SDL gives finger positions as fractions of the window, hence the division by its size in
    // points. Unlike the mouse's, these are not rounded.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, Vec2 points) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = points.x / 640;
        e.tfinger.y = points.y / 360;
        return e;
    }
    // Both the symbol and the scancode are filled in, as in a real event; the repeat count stays
    // 0, which means a fresh press.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        return e;
    }
    static SDL_Event pad(Uint32 type, SDL_JoystickID id, SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = id;
        e.cbutton.button = static_cast<Uint8>(button);
        return e;
    }
    // Takes the position as a fraction from -1 to 1 and scales it to SDL's signed 16-bit range:
    // -0.6 becomes -19660.
    static SDL_Event stick(SDL_JoystickID id, SDL_GameControllerAxis axis, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = id;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value * 32767);
        return e;
    }

    // Ends the current frame for the keyboard too: a key that went down before it is afterwards
    // only held.
    void frame() { game.world().runFrame(kStep); }
    bool held(const char* k) { return game.world().keyboard().held(k); }
    bool wentDown(const char* k) { return game.world().keyboard().wentDown(k); }

    SceneFixture game;
    // Null until startIn runs. Declared after the game, so it is destroyed first, while the world
    // it was built from still exists.
    std::unique_ptr<DeviceInput> input;
};

// Two buttons: Big (300 × 200 at the centre) and Tiny (20 × 20, 400 pixels below it).
const char* const kButtons = R"([
    {"name": "Target", "components": [{"type": "Probe"}]},
    {"name": "Big", "components": [{"type": "UiRect", "size": [300, 200]},
        {"type": "Button", "onPress": {"object": "Target", "behaviour": "Probe", "operation": "A"},
                           "onRelease": {"object": "Target", "behaviour": "Probe", "operation": "B"}}]},
    {"name": "Tiny", "components": [{"type": "UiRect", "offset": [0, 400], "size": [20, 20]},
        {"type": "Button", "onPress": {"object": "Target", "behaviour": "Probe", "operation": "C"}}]}
])";

// Big covers x 210 to 510 and y 540 to 740. The corner case at 212, 542 rounds to window point
// 278, 152, which is logical 211.6, 540.4 and still inside. Tiny reaches only 10 pixels from its
// centre at 360, 1040, so a hit 45 away shows that small buttons get a larger touch area, and the
// miss at 50 shows where it ends.
TEST_F(DeviceInputTest, ClicksFindButtonsThroughTheLetterbox) {
    startIn(kButtons);
    struct Case {
        const char* what;
        Vec2 points;  // in the window
        const char* expected;  // journal line, or null for nothing
    } cases[] = {
        {"the big button's centre", pointsFor({360, 640}), "Target:A@"},
        {"inside its corner", pointsFor({212, 542}), "Target:A@"},
        {"just outside it", pointsFor({205, 640}), nullptr},
        {"the tiny button, grown to a fingertip", pointsFor({360 + 45, 1040 + 45}), "Target:C@"},
        {"beyond its fingertip area", pointsFor({360 + 50, 1040}), nullptr},
        {"the bar left of the screen", {100, 180}, nullptr},
        {"the bar right of the screen, level with the button", {630, 180}, nullptr},
    };
    for (const Case& c : cases) {
        journal().clear();
        // Press and release get a frame each, so that the button is let go before the next case
        // begins.
        input->handle(mouse(SDL_MOUSEBUTTONDOWN, c.points));
        frame();
        input->handle(mouse(SDL_MOUSEBUTTONUP, c.points));
        frame();
        // Keeps the two press operations and cuts each line after its '@', dropping what follows.
        // Big's release, B, is left out on purpose: a hit on Big writes it as well, and it would
        // spoil the comparison.
        const std::vector<std::string> presses = [] {
            std::vector<std::string> out;
            for (const auto& line : journal())
                if (line.find(":A@") != std::string::npos || line.find(":C@") != std::string::npos)
                    out.push_back(line.substr(0, line.find('@') + 1));
            return out;
        }();
        // ElementsAre with one entry also catches a click that is reported twice or that reaches
        // both buttons.
        if (c.expected) EXPECT_THAT(presses, ElementsAre(c.expected)) << c.what;
        else EXPECT_THAT(presses, IsEmpty()) << c.what;
    }
}

// Each finger is followed by its id, 11 on Big and 12 on Tiny, so what one does must not disturb
// the button the other holds.
TEST_F(DeviceInputTest, PressAndReleaseReachTheirOperationsAndTwoTouchesHoldTwoButtons) {
    startIn(kButtons);
    SceneObject* big = game.world().findByName("Big");
    SceneObject* tiny = game.world().findByName("Tiny");
    input->handle(finger(SDL_FINGERDOWN, 11, pointsFor({360, 640})));
    frame();
    EXPECT_TRUE(big->get<Button>()->pressed);
    input->handle(finger(SDL_FINGERDOWN, 12, pointsFor({360, 1040})));
    frame();
    EXPECT_TRUE(big->get<Button>()->pressed);
    EXPECT_TRUE(tiny->get<Button>()->pressed);
    // The first finger slides off onto the bar and lifts there: its button still lets go.
    input->handle(finger(SDL_FINGERMOTION, 11, {10, 180}));
    // Window point 10 is output pixel 20, well left of the screen's edge at 437, so this release
    // has no logical position. It must still end the press, or Big would stay down for good.
    input->handle(finger(SDL_FINGERUP, 11, {10, 180}));
    frame();
    EXPECT_FALSE(big->get<Button>()->pressed);
    EXPECT_TRUE(tiny->get<Button>()->pressed);
    input->handle(finger(SDL_FINGERUP, 12, pointsFor({360, 1040})));
    frame();
    EXPECT_FALSE(tiny->get<Button>()->pressed);

    // Only operations count here, so the probe's own wake, start and frame lines are skipped. The
    // rfind from position 0 is a test for a prefix.
    std::vector<std::string> ops;
    for (const auto& line : journal())
        if (line.rfind("Target:", 0) == 0 && line.find("frame") == std::string::npos &&
            line.find("wake") == std::string::npos && line.find("start") == std::string::npos)
            ops.push_back(line.substr(0, line.find('@')));
    // Tiny's release adds nothing, as it has no onRelease; the one B is Big's.
    EXPECT_THAT(ops, ElementsAre("Target:A", "Target:C", "Target:B"));

    // A finger that goes down on a bar never presses anything, even when it slides on.
    journal().clear();
    // The whole gesture arrives within one frame. Where the finger first went down decides, so
    // neither sliding over Big nor lifting there may write an A.
    input->handle(finger(SDL_FINGERDOWN, 13, {10, 180}));
    input->handle(finger(SDL_FINGERMOTION, 13, pointsFor({360, 640})));
    input->handle(finger(SDL_FINGERUP, 13, pointsFor({360, 640})));
    frame();
    EXPECT_FALSE(std::any_of(journal().begin(), journal().end(),
                             [](const std::string& l) { return l.find(":A@") != std::string::npos; }));
}

// A slider takes its value from where the pointer is, but one with two positions flips when
// tapped, wherever the tap lands on it.
TEST_F(DeviceInputTest, SlidersNotifyWhenTappedOrDraggedAndSwitchesFlip) {
    startIn(R"([
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"name": "Volume", "components": [{"type": "UiRect", "size": [400, 100]},
            {"type": "Slider", "onChange": {"object": "Target", "behaviour": "Probe", "operation": "Mark"}}]},
        {"name": "Switch", "components": [{"type": "UiRect", "offset": [0, 300], "size": [160, 80]},
            {"type": "Slider", "positions": 2, "onChange": {"object": "Target", "behaviour": "Probe", "operation": "A"}}]}
    ])");
    Slider& volume = *game.world().findByName("Volume")->get<Slider>();
    Slider& sw = *game.world().findByName("Switch")->get<Slider>();
    // Counts the journal lines that contain the text anywhere, so it can be given a bare operation
    // name or one with its separators.
    auto count = [](const char* op) {
        return std::count_if(journal().begin(), journal().end(),
                             [&](const std::string& l) { return l.find(op) != std::string::npos; });
    };
    // The slider runs from x 160 to 560: a tap at 260 is a quarter, a drag to 460 three quarters.
    input->handle(mouse(SDL_MOUSEBUTTONDOWN, pointsFor({260, 640})));
    frame();
    // The tap rounds to logical x 261.3, giving 0.253. The tolerance of 0.01 is 4 pixels of the
    // 400, more than the rounding can cost.
    EXPECT_NEAR(volume.value, 0.25f, 0.01f);
    // Built by hand because motion events keep their position in another member of the SDL_Event
    // union than button events do.
    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    const Vec2 to = pointsFor({460, 700});  // off its rectangle, still held
    drag.motion.x = static_cast<int>(std::lround(to.x));
    drag.motion.y = static_cast<int>(std::lround(to.y));
    input->handle(drag);
    frame();
    EXPECT_NEAR(volume.value, 0.75f, 0.01f);
    input->handle(mouse(SDL_MOUSEBUTTONUP, to));
    frame();
    // One notice for the tap and one for the drag; the release leaves the value as it was and
    // sends none.
    EXPECT_EQ(count("Mark"), 2);

    // Down and up fall within a single frame and must still count as one tap. Both taps hit the
    // switch's centre, 360, 940, so the change from 1 back to 0 can only come from flipping, not
    // from the finger's position.
    for (float expected : {1.0f, 0.0f}) {
        input->handle(finger(SDL_FINGERDOWN, 5, pointsFor({360, 940})));
        input->handle(finger(SDL_FINGERUP, 5, pointsFor({360, 940})));
        frame();
        EXPECT_EQ(sw.value, expected);
    }
    EXPECT_EQ(count(":A@"), 2);
}

// The name comes from the key alone and needs no running scene. Android's back key is given the
// name "escape", so the game handles both as one key.
TEST_F(DeviceInputTest, KeysArriveByTheirLowerCaseNames) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode code;
        const char* name;
    } cases[] = {
        {SDLK_SPACE, SDL_SCANCODE_SPACE, "space"},     {SDLK_a, SDL_SCANCODE_A, "a"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "escape"},   {SDLK_LEFT, SDL_SCANCODE_LEFT, "left"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, "return"},   {SDLK_F11, SDL_SCANCODE_F11, "f11"},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "left shift"}, {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, "escape"},
    };
    for (const Case& c : cases) {
        SDL_Keysym k{};
        k.sym = c.sym;
        k.scancode = c.code;
        EXPECT_EQ(DeviceInput::keyName(k), c.name);
    }

    startIn("[]");
    input->handle(key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
    // The keyboard changes inside handle itself, so the press shows before any frame has run.
    EXPECT_TRUE(wentDown("space"));
    frame();
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    // SDL sends further key-down events while a key is kept down and marks them with a non-zero
    // repeat.
    repeat.key.repeat = 1;
    input->handle(repeat);
    EXPECT_FALSE(wentDown("space"));  // auto-repeat is no new press
    EXPECT_TRUE(held("space"));
    input->handle(key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE));
    EXPECT_FALSE(held("space"));
}

TEST_F(DeviceInputTest, TheArrowKeysAndWAndSPressTheGamesKeysForOneFrame) {
    startIn("[]");
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode code;
        const char* presses;
    } cases[] = {
        {SDLK_UP, SDL_SCANCODE_UP, "space"},       {SDLK_w, SDL_SCANCODE_W, "space"},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, "a"},       {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "d"},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, "x"},       {SDLK_s, SDL_SCANCODE_S, "x"},
        {SDLK_a, SDL_SCANCODE_A, "a"},             {SDLK_d, SDL_SCANCODE_D, "d"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, "return"},
    };
    for (const Case& c : cases) {
        // Only the symbol is set, which is enough for the name; the events below carry the
        // scancode as well.
        SDL_Keysym k{};
        k.sym = c.sym;
        const std::string own = DeviceInput::keyName(k);
        input->handle(key(SDL_KEYDOWN, c.sym, c.code));
        EXPECT_TRUE(wentDown(c.presses)) << own;
        // Keys such as A and Return press their own name, so for them this check would contradict
        // the one above.
        if (own != c.presses) {
            EXPECT_FALSE(held(own.c_str())) << own << " presses only " << c.presses;
        }
        frame();
        EXPECT_FALSE(wentDown(c.presses)) << own << ": a held key went down in one frame only";
        EXPECT_TRUE(held(c.presses)) << own;
        input->handle(key(SDL_KEYUP, c.sym, c.code));
        EXPECT_FALSE(held(c.presses)) << own;
        // Ends the frame between cases, because neighbours such as Up and W press the same game
        // key and the second must count as a new press.
        frame();
    }

    // Up and the space bar both hold "space": pressing the second is no new press, and the
    // key is let go with the last of them.
    input->handle(key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP));
    frame();
    input->handle(key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
    EXPECT_FALSE(wentDown("space"));
    input->handle(key(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP));
    EXPECT_TRUE(held("space"));
    input->handle(key(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE));
    EXPECT_FALSE(held("space"));
}

// The empty scene has no InputMap, so the built-in mapping applies. The controller's id, 3,
// appears first in a button event; no event announcing the device comes before it.
TEST_F(DeviceInputTest, ControllersPressTheKeysOfTheDefaultMap) {
    startIn("[]");
    struct Case {
        SDL_GameControllerButton button;
        const char* key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "space"},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "a"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "d"},    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "x"},
        {SDL_CONTROLLER_BUTTON_A, "space"},         {SDL_CONTROLLER_BUTTON_START, "escape"},
        {SDL_CONTROLLER_BUTTON_BACK, "escape"},
    };
    for (const Case& c : cases) {
        input->handle(pad(SDL_CONTROLLERBUTTONDOWN, 3, c.button));
        EXPECT_TRUE(wentDown(c.key)) << c.key;
        input->handle(pad(SDL_CONTROLLERBUTTONUP, 3, c.button));
        EXPECT_FALSE(held(c.key)) << c.key;
        frame();
    }
    // The stick presses past half its travel and lets go below three tenths.
    input->handle(stick(3, SDL_CONTROLLER_AXIS_LEFTX, -0.4f));
    EXPECT_FALSE(held("a"));
    input->handle(stick(3, SDL_CONTROLLER_AXIS_LEFTX, -0.6f));
    EXPECT_TRUE(held("a"));
    input->handle(stick(3, SDL_CONTROLLER_AXIS_LEFTX, -0.4f));
    EXPECT_TRUE(held("a"));
    // One event carries the stick across the centre, so the same call must let "a" go and press
    // "d".
    input->handle(stick(3, SDL_CONTROLLER_AXIS_LEFTX, 0.6f));
    EXPECT_FALSE(held("a"));
    EXPECT_TRUE(held("d"));
    // The axes are tracked apart: this presses "space" while the other axis still rests at 0.6.
    input->handle(stick(3, SDL_CONTROLLER_AXIS_LEFTY, -0.9f));  // up is negative
    EXPECT_TRUE(held("space"));
}

TEST_F(DeviceInputTest, ASceneInputMapChangesTheKeysAndAKeyHeldTwiceWaitsForBoth) {
    // The map renames up, A and B and leaves left empty. Entries it does not mention are not
    // tested here.
    startIn(R"([{"name": "Controls", "components": [{"type": "InputMap", "up": "up", "left": "", "a": "return", "b": "escape"}]}])");
    input->handle(pad(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_DPAD_UP));
    EXPECT_TRUE(held("up"));
    EXPECT_FALSE(held("space"));
    input->handle(pad(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_B));
    EXPECT_TRUE(held("escape"));

    // Return on the keyboard and A on the controller both hold "return".
    input->handle(key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
    input->handle(pad(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A));
    // The controller button still holds "return" when the keyboard lets go, so the count falls
    // from two to one and the key stays down.
    input->handle(key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN));
    EXPECT_TRUE(held("return"));
    input->handle(pad(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(held("return"));

    // The keyboard's arrows follow the same map; a direction it leaves empty keeps its own key.
    input->handle(pad(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_DPAD_UP));
    frame();
    input->handle(key(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP));
    EXPECT_TRUE(wentDown("up"));
    EXPECT_FALSE(held("space"));
    // With no key mapped to left, the arrow falls back to its own name, "left", and not to the
    // default map's "a".
    input->handle(key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
    EXPECT_TRUE(wentDown("left"));
    EXPECT_FALSE(held("a"));

    // Losing focus lets go of everything still held.
    input->releaseAll();
    EXPECT_FALSE(held("up"));
    EXPECT_FALSE(held("left"));
    EXPECT_FALSE(held("escape"));
}

}  // namespace
}  // namespace hop::test
