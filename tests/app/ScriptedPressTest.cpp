// Scripted presses and clicks by object name reach the named button or end the run: a click
// on a hidden or buttonless object must not press whatever is drawn in its place.

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

// Runs the binary once for each row of a table, with a one-click or one-press script against a
// shared scene, and checks three things: the exit status, the error text and whether the trace
// holds a quit event. Because the scene's named buttons quit the application, that event tells a
// press that landed from one that did not. A run can also end well without quitting, when a cover
// takes the press or the name is unknown.
struct ScriptedPress {
    const char* what;
    const char* script;
    // 0 for a run that finishes or quits, 2 for a script line that is refused.
    int status;
    /// Expected on stderr for a refused line.
    const char* message;
    bool quits;
};

TEST(ScriptedPress, ReachesTheNamedButtonOrEndsTheRunNamingTheLine) {
    // Each button quits when pressed, so the trace shows whether anything was pressed. Hidden
    // lies right under Visible, and Cover over Under.
    TempFolder content;
    // A complete Button component, spliced into several objects below. The text around each splice
    // supplies the comma before it and the closing brackets after it.
    const char* quit = R"({"type": "Button", "onPress": {"object": "Quitter", "behaviour": "LeaveApp", "operation": "leave"}})";
    // The first piece must be a std::string, because two plain literals cannot be joined with +.
    content.write("scenes/Fixture.json", std::string(R"({"scene": "Fixture", "objects": [
        {"name": "Camera", "components": [{"type": "Camera", "height": 10}]},
        {"name": "Quitter", "components": [{"type": "LeaveApp"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "UiRect", "size": [200, 100]}, )") + quit + R"(]},
        {"name": "Visible", "components": [{"type": "UiRect", "size": [200, 100]}, )" + quit + R"(]},
        {"name": "Label", "components": [{"type": "UiRect", "offset": [0, -300], "size": [200, 100]},
                                         {"type": "Text", "text": "HI"}]},
        {"name": "Box", "active": false, "children": [
            {"name": "Inside", "components": [{"type": "UiRect", "offset": [0, 200], "size": [200, 100]}, )" + quit + R"(]}]},
        {"name": "Under", "components": [{"type": "UiRect", "offset": [0, 400], "size": [200, 100]}, )" + quit + R"(]},
        {"name": "Cover", "components": [{"type": "UiRect", "offset": [0, 400], "size": [400, 200]}, {"type": "Button"}]}
    ]})");

    // Scripts with comments, blank lines or an earlier valid line check that the reported number
    // counts every line of the file: "# later", an empty line, then the press gives input.txt:3.
    const ScriptedPress cases[] = {
        {"a visible button", "0.1 click Visible\n", 0, nullptr, true},
        {"a press alone", "0.1 press Visible\n", 0, nullptr, true},
        {"a hidden button with another drawn at its place", "0.05 key space\n0.1 click Hidden\n", 2,
         "input.txt:2: click 'Hidden': the object is not active", false},
        {"a button whose parent is hidden", "# later\n\n0.1 press Inside\n", 2,
         "input.txt:3: press 'Inside': the object is not active", false},
        {"an object without a button", "0.1 click Label\n", 2,
         "input.txt:1: click 'Label': the object has no button or switch", false},
        {"an object off the interface", "0.1 press Camera\n", 2,
         "input.txt:1: press 'Camera': the object has no button or switch", false},
        {"a covered button, pressed as a finger would: the cover takes it", "0.1 click Under\n", 0, nullptr, false},
        {"a name that is nowhere, logged", "0.1 click Nothing\n", 0, nullptr, false},
    };
    for (const ScriptedPress& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row keeps a trace from an earlier row from being read as this
        // one's.
        TempFolder scratch;
        scratch.write("input.txt", c.script);
        const auto trace = scratch.path() / "trace.jsonl";
        // Thirty frames are half a second, well past the latest scripted time of 0.1 s, so every
        // line comes due.
        const ProcessResult r = runHopshot(headlessFixtureArgs(content.path(), scratch.path(),
                                                               {"--frames", "30", "--input", (scratch.path() / "input.txt").string(),
                                                                "--trace", trace.string()}),
                                           scratch.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        // Rows that succeed have a null message, which must not reach HasSubstr.
        if (c.message) {
            EXPECT_THAT(r.err, HasSubstr(c.message));
        }
        // This searches the raw text, so it relies on the trace being written without a space
        // after the colon.
        EXPECT_EQ(readFile(trace).find(R"("ev":"quit")") != std::string::npos, c.quits);
    }
}

}  // namespace
}  // namespace hop::test
