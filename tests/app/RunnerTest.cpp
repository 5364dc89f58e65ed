// The hopshot binary's command line: headless runs with input scripts, the trace, the state
// dump, --describe and --check-content, and their exit statuses.

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <fstream>
#include <sstream>
#include <utility>

namespace hop::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Launches the hopshot binary as a separate process and judges it by its exit status, its captured
// output and the files it leaves behind. A test first fills the content folder, usually through
// writeFixture, then builds its arguments with headless and hands them to run. Traces and state
// dumps are parsed as JSON and compared with what the frame count and input script predict.
// Failing runs are expected to end with status 2 and an error that names the culprit.
class Runner : public ::testing::Test {
protected:
    ProcessResult run(std::vector<std::string> args) { return runHopshot(std::move(args), scratch.path()); }

    /// A content folder with a small scene of engine components only.
    void writeFixture() {
        // This is the clip that Beeper's AudioSource names; the trace test looks for a sound event
        // carrying it.
        content.write("sounds/beep.txt", "square 440 0.1\n");
        // The trace test counts exactly these three objects in its state dump, and the switch test
        // finds its object by the name Switch, so changes here must be matched there.
        content.write("scenes/Fixture.json", R"({"scene": "Fixture", "objects": [
            {"name": "Camera", "components": [{"type": "Camera", "height": 10}]},
            {"name": "Beeper", "tag": "Sound", "components": [{"type": "AudioSource", "clip": "beep"}]},
            {"name": "Switch", "components": [{"type": "UiRect", "size": [200, 100]},
                                              {"type": "Slider", "positions": 2}]}
        ]})");
    }

    std::vector<std::string> headless(std::vector<std::string> extra) const {
        return headlessFixtureArgs(content.path(), scratch.path(), std::move(extra));
    }

    // The binary reads its scenes and scripts from content, while traces, dumps and the data
    // folder go under scratch, so output never mixes with what is being loaded.
    TempFolder scratch, content;
};

TEST_F(Runner, HeadlessRunWritesATraceOfJsonLinesAndAStateDump) {
    writeFixture();
    // The click names no object in the fixture. The run must carry on and log it, which gives the
    // test a log line with a known time.
    content.write("input.txt", "# a click on a button that is not there, then a key\n0.05 click Nothing\n0.1 key space\n");
    const auto trace = scratch.path() / "trace.jsonl";
    // The dash sends the state dump to standard output, which is parsed whole further down, so
    // nothing else may be printed there in such a run.
    const ProcessResult r = run(headless({"--frames", "12", "--seed", "7", "--input", (content.path() / "input.txt").string(),
                                      "--trace", trace.string(), "--dump-state", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;

    std::istringstream lines(readFile(trace));
    std::vector<Json> events;
    for (std::string line; std::getline(lines, line);) {
        Json j = Json::parse(line);  // every line is JSON on its own
        for (const char* key : {"f", "t", "rt", "ev"}) EXPECT_TRUE(j.contains(key)) << line;
        events.push_back(j);
    }
    // This has to stop the test on failure, because the next lines index into the vector. The
    // three events expected at least are the scene, the sound and the log line.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["ev"], "scene");
    EXPECT_EQ(events[0]["name"], "Fixture");
    // Only the scene event has a fixed place; the sound may come anywhere in the trace.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](auto& e) { return e["ev"] == "sound" && e["clip"] == "beep"; }));
    const auto log = std::find_if(events.begin(), events.end(), [](auto& e) { return e["ev"] == "log"; });
    ASSERT_NE(log, events.end());
    EXPECT_THAT((*log)["text"].get<std::string>(), HasSubstr("Nothing"));
    EXPECT_EQ((*log)["f"], 3);  // 0.05 s falls in the third frame of 1/60 s

    const Json state = Json::parse(r.out);
    EXPECT_EQ(state["frame"], 12);
    EXPECT_EQ(state["scene"], "Fixture");
    // Twelve frames of 1/60 s make 0.2 s. The tolerance is needed because 1/60 has no exact binary
    // value.
    EXPECT_NEAR(state["time"].get<double>(), 12.0 / 60, 1e-6);
    EXPECT_EQ(state["objects"].size(), 3u);
    for (const char* key : {"timeScale", "shared", "prefs"}) EXPECT_TRUE(state.contains(key)) << key;
}

TEST_F(Runner, ClickingATwoPositionSwitchFlipsItThroughTheTouchPath) {
    writeFixture();
    content.write("input.txt", "0 click Switch\n");
    const auto dump = scratch.path() / "state.json";
    // A length in seconds is turned into frames: 0.1 s at 60 frames a second gives the 6 checked
    // below.
    const ProcessResult r = run(headless({"--seconds", "0.1", "--input", (content.path() / "input.txt").string(),
                                      "--dump-state", dump.string()}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json state = Json::parse(readFile(dump));
    EXPECT_EQ(state["frame"], 6);
    const auto sw = std::find_if(state["objects"].begin(), state["objects"].end(),
                                 [](const Json& o) { return o["name"] == "Switch"; });
    ASSERT_NE(sw, state["objects"].end());
    // With two positions, one click is enough to bring the slider to 1.
    EXPECT_EQ((*sw)["value"], 1.0);
}

TEST_F(Runner, RunsWithTheSameSeedAndInputTraceTheSame) {
    writeFixture();
    const auto a = scratch.path() / "a.jsonl", b = scratch.path() / "b.jsonl";
    // A failed run must end the test here, since two traces cut short in the same way could still
    // compare equal.
    ASSERT_EQ(run(headless({"--frames", "30", "--seed", "3", "--trace", a.string()})).status, 0);
    ASSERT_EQ(run(headless({"--frames", "30", "--seed", "3", "--trace", b.string()})).status, 0);
    EXPECT_EQ(readFile(a), readFile(b));
}

// One row of the table of refused runs. The expected text is only a fragment of the error, so the
// wording around it can change freely.
struct BadRun {
    const char* what;
    std::vector<std::string> args;
    const char* input;  // written to input.txt when not null
    const char* errHas;
};

TEST_F(Runner, BadArgumentsAndScriptsExitWithStatusTwoAndSayWhy) {
    writeFixture();
    const std::string input = (content.path() / "input.txt").string();
    // Rows about a script start from the full headless arguments, so that the script is the only
    // thing wrong with them. The bad script has a valid first line, which proves that the reported
    // number 2 is really counted.
    const BadRun cases[] = {
        {"unknown argument", {"--headless", "--frames", "1", "--jump"}, nullptr, "--jump"},
        {"no length", {"--headless"}, nullptr, "--frames or --seconds"},
        {"both lengths", {"--headless", "--frames", "1", "--seconds", "1"}, nullptr, "--frames or --seconds"},
        {"bad number", {"--headless", "--frames", "ten"}, nullptr, "ten"},
        {"bad script line", headless({"--frames", "1", "--input", input}), "0 key space\n1 jump space\n", "input.txt:2"},
        {"missing script", headless({"--frames", "1", "--input", input + ".missing"}), nullptr, "input.txt.missing"},
        {"unknown scene", {"--headless", "--frames", "1", "--content", content.path().string(), "--scene", "Stage99"},
         nullptr, "Stage99"},
    };
    for (const BadRun& c : cases) {
        // The file stays in place for later rows. The missing-script row therefore uses a
        // different name, or it would find this leftover.
        if (c.input) content.write("input.txt", c.input);
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_THAT(r.err, HasSubstr(c.errHas)) << c.what;
    }
}

TEST_F(Runner, DescribeListsTheEngineComponentsWithTheirSettings) {
    const ProcessResult r = run({"--describe"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json all = Json::parse(r.out);
    std::vector<std::string> names;
    for (const Json& c : all["components"]) names.push_back(c["name"]);
    // Other components may be listed as well; only the absence of one of these fails.
    for (const char* expected : {"AudioSource", "Body", "Button", "Camera", "Collider", "Image", "Slider", "Sprite",
                                 "SpriteAnimation", "Text", "UiRect"})
        EXPECT_THAT(names, ::testing::Contains(expected));
    const auto body = std::find_if(all["components"].begin(), all["components"].end(),
                                   [](const Json& c) { return c["name"] == "Body"; });
    // Settings are an array and this pins its first entry, so reordering Body's settings breaks
    // the test.
    EXPECT_EQ((*body)["settings"][0]["name"], "kind");
}

TEST_F(Runner, CheckContentNamesTheBrokenFileAndExitsTwo) {
    writeFixture();
    // The file is well-formed JSON with a word where Text.size does not accept one, so the error
    // must come from reading the setting and has to name file, object and key.
    content.write("scenes/Broken.json", R"({"scene": "Broken", "objects": [{"name": "Sign",
        "components": [{"type": "Text", "size": "large"}]}]})");
    const ProcessResult bad = run({"--check-content", content.path().string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, HasSubstr("Broken.json"));
    EXPECT_THAT(bad.err, HasSubstr("object 'Sign'"));
    EXPECT_THAT(bad.err, HasSubstr("key 'Text.size'"));

    // With the broken scene gone the same folder must pass, which shows that the rest of the
    // fixture did not cause the failure.
    std::filesystem::remove(content.path() / "scenes/Broken.json");
    const ProcessResult good = run({"--check-content", content.path().string()});
    EXPECT_EQ(good.status, 0) << good.err;
}

TEST_F(Runner, PreferencesWrittenInOneRunAreReadInTheNext) {
    const auto data = scratch.path() / "data";
    std::filesystem::create_directories(data);
    // The test writes the file itself in place of an earlier run. The stream is a temporary, so it
    // is closed and flushed at the end of this statement, before the binary starts.
    std::ofstream(data / "prefs.json") << R"({"TopScore": 57})";
    writeFixture();
    const ProcessResult r = run(headless({"--frames", "1", "--dump-state", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)["prefs"]["TopScore"], 57);
}

}  // namespace
}  // namespace hop::test
