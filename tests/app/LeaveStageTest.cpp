// Leaving a stage through the leave button while something else in the same frame would stop
// time again: the title must still start running, its buttons sliding in.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace hop::test {
namespace {

using Json = nlohmann::json;

struct Leaving {
    const char* how;
    const char* script;
};

TEST(LeaveStage, TheTitleStartsWithTimeRunningWhateverElseHappensInTheFrameOfTheLeave) {
    const Leaving cases[] = {
        {"leave dialog, e goes down with the leave press",
         "1.0 key e\n2.0 key-down e\n2.0 click LeaveButton\n"},
        {"leave dialog, the back key goes down with the leave press",
         "1.0 key escape\n2.0 key-down escape\n2.0 click LeaveButton\n"},
        {"pause dialog, the back key goes down with the leave press",
         "1.0 click PauseButton\n2.0 key-down escape\n2.0 click PauseLeaveButton\n"},
        {"pause dialog, resume pressed after leave in the same frame",
         "1.0 click PauseButton\n2.0 click PauseLeaveButton\n2.0 click ResumeButton\n"},
    };
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.how);
        TempFolder scratch;
        scratch.write("input.txt", c.script);
        const auto trace = scratch.path() / "trace.jsonl";
        const ProcessResult r = runHopshot({"--headless", "--scene", "Crossing1", "--seconds", "7", "--seed", "1",
                                            "--data-dir", (scratch.path() / "data").string(), "--input",
                                            (scratch.path() / "input.txt").string(), "--trace", trace.string(),
                                            "--dump-state", "-"},
                                           scratch.path());
        ASSERT_EQ(r.status, 0) << r.err;

        // Time stopped at 1 s and ran again from the leave at 2 s to the end of the run.
        const Json state = Json::parse(r.out);
        EXPECT_EQ(state["scene"], "Title");
        EXPECT_EQ(state["timeScale"], 1.0);
        EXPECT_NEAR(state["time"].get<double>(), 6.0, 0.05);
        Json lastScale;
        for (const Json& e : readTrace(trace))
            if (e["ev"] == "timescale") lastScale = e;
        EXPECT_EQ(lastScale["value"], 1.0);

        // The menu buttons came in from the sides and rest in their places.
        int buttons = 0;
        for (const Json& o : state["objects"]) {
            const std::string name = o["name"];
            if (name != "PlayButton" && name != "QuitButton" && name != "LeaderboardButton") continue;
            ++buttons;
            EXPECT_EQ(o["position"], Json::array({0.0, 0.0, 0.0})) << name;
        }
        EXPECT_EQ(buttons, 3);
    }
}

}  // namespace
}  // namespace hop::test
