/*
 * Tests the text scripts that drive the game without a player, in two stages. parseInputScript and
 * loadInputScript turn lines into InputEvents sorted by time, or throw an InputScriptError
 * carrying the line number and the reason. ScriptedKeys then applies key events to a running
 * world's keyboard, through the same kind of mapping and counting a real keyboard gets. Parsing
 * needs no scene; only the last test starts one.
 */
#include "engine/headless/InputScript.h"
#include "engine/scene/World.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace hop {

// Lets GoogleTest print an event readably when a comparison fails. It must stand in InputEvent's
// own namespace, outside the unnamed one, because GoogleTest finds it by the argument's type.
static void PrintTo(const InputEvent& e, std::ostream* os) {
    *os << "{line " << e.line << ", t=" << e.time << ", kind " << static_cast<int>(e.kind) << ", '" << e.name
        << "', touch " << e.touchId << " (" << e.x << ", " << e.y << ")}";
}

namespace {

using Kind = InputEvent::Kind;

// Leaves the touch id and position at their defaults, so comparing whole events also shows that
// the parser sets nothing it should not.
InputEvent event(double time, Kind kind, std::string name, int line) {
    InputEvent e;
    e.time = time;
    e.kind = kind;
    e.name = std::move(name);
    e.line = line;
    return e;
}

// A touch has a position in place of a target, so its name stays empty.
InputEvent touch(double time, Kind kind, int id, float x, float y, int line) {
    InputEvent e = event(time, kind, "", line);
    e.touchId = id;
    e.x = x;
    e.y = y;
    return e;
}

// Besides each kind of event, the script mixes in tabs, a trailing comment, a carriage return, a
// commented-out event and the number forms ".5" and "4.".
TEST(InputScriptTest, ParsesEveryEventKindAroundCommentsAndBlankLines) {
    const std::string script =
        "# Title screen, then a short run\n"
        "\n"
        "0     key-down space\n"
        "0.25  key-up space     # released a quarter second later\n"
        "\t1 key f11\n"
        "1.5 press PlayButton\n"
        "   \n"
        "1.75 release PlayButton\n"
        "2 click Menu/Options_2\n"
        "2.5 touch-down 0 120.5 300\n"
        "3 touch-up 12 -4 0.125   \r\n"
        ".5 key escape\n"
        "4. focus-lost\n"
        "#4.5 key-down a\n"
        "5 focus-gained";  // no newline at the end
    const std::vector<InputEvent> expected{
        event(0, Kind::KeyDown, "space", 3),
        event(0.25, Kind::KeyUp, "space", 4),
        event(0.5, Kind::KeyTap, "escape", 12),
        event(1, Kind::KeyTap, "f11", 5),
        event(1.5, Kind::Press, "PlayButton", 6),
        event(1.75, Kind::Release, "PlayButton", 8),
        event(2, Kind::Click, "Menu/Options_2", 9),
        touch(2.5, Kind::TouchDown, 0, 120.5f, 300, 10),
        touch(3, Kind::TouchUp, 12, -4, 0.125f, 11),
        event(4, Kind::FocusLost, "", 13),
        event(5, Kind::FocusGained, "", 15),
    };
    EXPECT_EQ(parseInputScript(script, "run.txt"), expected);
}

TEST(InputScriptTest, SortsByTimeAndKeepsScriptOrderForEqualTimes) {
    // Times are equal by value, not by spelling: "1" equals "1.0" and "2" equals "2.000". Keeping
    // their script order matters, since swapping the key-down and key-up of "a" at time 2 would
    // leave the key held.
    const std::string script =
        "2 key-down a\n"
        "1 key-down d\n"
        "2 key x\n"
        "1.0 key-up d\n"
        "0.5 focus-lost\n"
        "2.000 key-up a\n"
        "1 click Start\n";
    // The line number identifies each event, so the pair of kind and line is enough to show the
    // order.
    std::vector<std::pair<Kind, int>> order;
    for (const InputEvent& e : parseInputScript(script, "order.txt")) order.emplace_back(e.kind, e.line);
    EXPECT_EQ(order, (std::vector<std::pair<Kind, int>>{{Kind::FocusLost, 5},
                                                        {Kind::KeyDown, 2},
                                                        {Kind::KeyUp, 4},
                                                        {Kind::Click, 7},
                                                        {Kind::KeyDown, 1},
                                                        {Kind::KeyTap, 3},
                                                        {Kind::KeyUp, 6}}));
}

TEST(InputScriptTest, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    EXPECT_TRUE(parseInputScript("", "a.txt").empty());
    EXPECT_TRUE(parseInputScript("# nothing yet\n\n   # still nothing\n", "a.txt").empty());
}

// One faulty script with the line and the exact wording its error must give.
struct BadLine {
    std::string script;
    int line;
    std::string reason;
};

// Shows the script as a quoted string in the test's output, with its line breaks escaped, instead
// of the struct's raw bytes.
void PrintTo(const BadLine& bad, std::ostream* os) { *os << ::testing::PrintToString(bad.script); }

class BadInputScriptTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadInputScriptTest, ReportsFileLineAndReason) {
    const BadLine& bad = GetParam();
    try {
        parseInputScript(bad.script, "input.txt");
        // Reached only if nothing was thrown.
        FAIL() << "accepted: " << bad.script;
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line, bad.line);
        EXPECT_EQ(e.reason, bad.reason);
        // The message is put together as file, line and reason, so the separate fields and the
        // full text have to agree.
        EXPECT_EQ(std::string(e.what()), "input.txt:" + std::to_string(bad.line) + ": " + bad.reason);
    }
}

// Grouped by what is wrong: event names, times, argument counts, key names, touch ids, then
// coordinates. Numbers are plain decimals only, so "nan", "inf", "1e3" and "+1" are refused
// although C's strtod would take them. A comment is cut off before arguments are counted, which
// leaves "1 key # a" with none. The touch id 99999999999 does not fit in 32 bits and must be
// reported, not wrapped round.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadInputScriptTest,
    ::testing::Values(
        BadLine{"0 key-down a\n\n# fine so far\n1 jump\n", 4, "unknown event 'jump'"},
        BadLine{"1 Key-Down a", 1, "unknown event 'Key-Down'"},
        BadLine{"0 key-down a\n2.5\n", 2, "missing event after the time"},
        BadLine{"-1 key a", 1, "time '-1' is negative"},
        BadLine{"-0.5 focus-lost", 1, "time '-0.5' is negative"},
        BadLine{"soon key a", 1, "bad time 'soon' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"nan key a", 1, "bad time 'nan' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"inf key a", 1, "bad time 'inf' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"1e3 key a", 1, "bad time '1e3' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"+1 key a", 1, "bad time '+1' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"1.2.3 key a", 1, "bad time '1.2.3' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{". key a", 1, "bad time '.' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"1s key a", 1, "bad time '1s' (expected seconds such as 0, 1.5 or .25)"},
        BadLine{"1 key-down", 1, "missing argument: key-down takes a key name"},
        BadLine{"1 key-up a d", 1, "extra argument 'd': key-up takes a key name"},
        BadLine{"1 key # a", 1, "missing argument: key takes a key name"},
        BadLine{"1 click", 1, "missing argument: click takes an object name"},
        BadLine{"1 press Play Button", 1, "extra argument 'Button': press takes an object name"},
        BadLine{"1 release", 1, "missing argument: release takes an object name"},
        BadLine{"1 focus-lost now", 1, "extra argument 'now': focus-lost takes no arguments"},
        BadLine{"1 focus-gained x", 1, "extra argument 'x': focus-gained takes no arguments"},
        BadLine{"1 touch-down 0 10", 1, "missing argument: touch-down takes a touch id and X Y"},
        BadLine{"1 touch-up 0 10 20 30", 1, "extra argument '30': touch-up takes a touch id and X Y"},
        BadLine{"1 key-down Space", 1, "bad key name 'Space' (use lower-case letters, digits and '_')"},
        BadLine{"1 key left-shift", 1, "bad key name 'left-shift' (use lower-case letters, digits and '_')"},
        BadLine{"1 key-up é", 1, "bad key name 'é' (use lower-case letters, digits and '_')"},
        BadLine{"1 touch-down -1 0 0", 1, "bad touch id '-1' (expected a whole number, 0 or more)"},
        BadLine{"1 touch-down 1.5 0 0", 1, "bad touch id '1.5' (expected a whole number, 0 or more)"},
        BadLine{"1 touch-down 99999999999 0 0", 1,
                "bad touch id '99999999999' (expected a whole number, 0 or more)"},
        BadLine{"1 touch-down 0 left 0", 1, "bad x coordinate 'left'"},
        BadLine{"1 touch-up 0 nan 0", 1, "bad x coordinate 'nan'"},
        BadLine{"1 touch-up 0 10 inf", 1, "bad y coordinate 'inf'"},
        BadLine{"1 touch-up 0 10 1e2", 1, "bad y coordinate '1e2'"},
        BadLine{"1 touch-up 0 10 --2", 1, "bad y coordinate '--2'"}));

TEST(InputScriptTest, LoadsAFileAndNamesItInErrors) {
    std::string folder = (std::filesystem::temp_directory_path() / "hop-input-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so it needs a writable buffer, and
    // afterwards "folder" holds the real path. Each run gets a folder of its own.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path good = std::filesystem::path(folder) / "good.txt";
    const std::filesystem::path bad = std::filesystem::path(folder) / "bad.txt";
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before it is loaded below.
    std::ofstream(good) << "0.5 key space\n";
    std::ofstream(bad) << "0 key space\n1 hop\n";

    EXPECT_EQ(loadInputScript(good), (std::vector<InputEvent>{event(0.5, Kind::KeyTap, "space", 1)}));
    try {
        loadInputScript(bad);
        // Unlike FAIL, this does not return, so the test still gets to removing its folder.
        ADD_FAILURE() << "accepted bad.txt";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(std::string(e.what()), bad.string() + ":2: unknown event 'hop'");
    }
    // Two ways to fail: a file that does not exist, and a folder, which exists but cannot be read
    // as text.
    for (const std::filesystem::path& unreadable : {std::filesystem::path(folder) / "missing.txt",
                                                    std::filesystem::path(folder)}) {
        try {
            loadInputScript(unreadable);
            ADD_FAILURE() << "read " << unreadable;
        } catch (const InputScriptError& e) {
            // No line of the script is to blame, so the number is 0 and the message names only the
            // path. Just its beginning is compared, leaving the rest of the wording free.
            EXPECT_EQ(e.line, 0);
            EXPECT_EQ(std::string(e.what()).rfind(unreadable.string() + ": cannot read", 0), 0u) << e.what();
        }
    }
    std::filesystem::remove_all(folder);
}

// Scripted keys press what a desktop keyboard's keys press: the arrows and W and S through the
// scene's map, held keys counted, and each let go as what it pressed.
TEST(ScriptedKeysTest, PressWhatADesktopPlayersKeysPress) {
    test::SceneFixture game;
    // The scene's map starts switched off, so the first part of the test runs on the default keys,
    // where up presses "space" and not "j".
    game.scene("S", R"([{"name": "Controls", "active": false, "components": [{"type": "InputMap", "up": "j"}]}])");
    World& world = game.start("S");
    ScriptedKeys keys(world);
    const Keyboard& board = world.keyboard();
    // Events go straight to the keys and not through a timed script, so the time and line given
    // here do not matter.
    auto apply = [&](Kind kind, const char* name) { keys.apply(event(0, kind, name, 1)); };

    struct Tap {
        const char* scripted;
        const char* presses;
    } taps[] = {{"up", "space"}, {"w", "space"}, {"left", "a"}, {"right", "d"},
                {"down", "x"},   {"s", "x"},     {"a", "a"},    {"escape", "escape"}};
    for (const Tap& t : taps) {
        apply(Kind::KeyTap, t.scripted);
        EXPECT_TRUE(board.wentDown(t.presses)) << t.scripted;
        // "a" and "escape" press themselves, and for them the scripted name is rightly held.
        if (std::string(t.scripted) != t.presses) {
            EXPECT_FALSE(board.held(t.scripted)) << t.scripted;
        }
        // The frame is what ends a tap: no key-up is sent, yet the key must be free again
        // afterwards.
        game.runFrames(1);
        EXPECT_FALSE(board.held(t.presses)) << t.scripted << ": a tap lasts one frame";
    }

    // Up and the space bar held together: the second is no new press, the last one lets go.
    apply(Kind::KeyDown, "up");
    game.runFrames(1);
    apply(Kind::KeyDown, "space");
    EXPECT_FALSE(board.wentDown("space"));
    // A tap while the key is held adds a third holder, which the next frame takes away again. Up
    // and the space bar then still count two, and the key is let go only after both have gone up.
    apply(Kind::KeyTap, "w");
    game.runFrames(1);
    apply(Kind::KeyUp, "up");
    EXPECT_TRUE(board.held("space")) << "still held by the space bar";
    apply(Kind::KeyUp, "space");
    EXPECT_FALSE(board.held("space"));

    // The scene's own map applies while it is on; a key goes up as what it pressed going down.
    game.find("Controls").setActive(true);
    apply(Kind::KeyDown, "up");
    EXPECT_TRUE(board.wentDown("j"));
    // The map changes between press and release. Looking "up" up again now would give "space" and
    // leave "j" held for ever, so the key pressed must be remembered when it goes down.
    game.find("Controls").setActive(false);
    apply(Kind::KeyUp, "up");
    EXPECT_FALSE(board.held("j"));
}

}  // namespace
}  // namespace hop
