// The same seed and input script give the same run, byte for byte: trace and state dump, for
// the busiest crossing stage and for every shooter stage.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace hop::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> busiestStages() {
    std::vector<std::string> names{"Crossing3"};
    for (const auto& entry : fs::directory_iterator(fs::path(HOPSHOT_CONTENT_DIR) / "scenes"))
        if (const std::string name = entry.path().stem().string(); name.rfind("Shooter", 0) == 0) names.push_back(name);
    std::sort(names.begin() + 1, names.end());
    return names;
}

/// A minute and a half of play: a key every 0.35 s, some held, and a pause along the way.
std::string playScript() {
    const char* keys[] = {"space", "a", "space", "d", "x", "space", "space", "a", "d"};
    std::string script = "# pause and resume through the pause button\n20 click PauseButton\n23 click ResumeButton\n";
    for (int i = 0; i < 250; ++i) {
        const std::string at = std::to_string(0.5 + 0.35 * i);
        script += (i % 7 == 3 ? at + " key-down " + keys[i % 9] + "\n" + std::to_string(0.7 + 0.35 * i) + " key-up "
                              : at + " key ") +
                  keys[i % 9] + "\n";
    }
    return script;
}

struct Played {
    int status;
    std::string trace, state, err;
};

class Determinism : public ::testing::TestWithParam<std::string> {
protected:
    Played play(const std::string& name, const char* seed) {
        const fs::path trace = scratch.path() / (name + ".jsonl"), state = scratch.path() / (name + ".json");
        const ProcessResult r = runHopshot({"--headless", "--scene", GetParam(), "--seconds", "90", "--seed", seed,
                                            "--data-dir", (scratch.path() / ("data-" + name)).string(), "--input",
                                            (scratch.path() / "input.txt").string(), "--trace", trace.string(),
                                            "--dump-state", state.string()},
                                           scratch.path());
        return {r.status, readFile(trace), readFile(state), r.err};
    }
    TempFolder scratch;
};

TEST_P(Determinism, TheSameSeedAndInputGiveTheSameTraceAndStateDump) {
    scratch.write("input.txt", playScript());
    const Played first = play("first", "42"), second = play("second", "42");
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    // A run with things to compare: objects made and met, time stopped and started.
    for (const char* event : {R"("ev":"create")", R"("ev":"contact")", R"("ev":"timescale")"})
        EXPECT_NE(first.trace.find(event), std::string::npos) << event;
    EXPECT_TRUE(first.trace == second.trace) << "the traces differ";
    EXPECT_TRUE(first.state == second.state) << "the state dumps differ";

    // The seed does reach the game: another gives another run.
    const Played other = play("other", "43");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_FALSE(other.trace == first.trace);
}

INSTANTIATE_TEST_SUITE_P(Stages, Determinism, ::testing::ValuesIn(busiestStages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace hop::test
