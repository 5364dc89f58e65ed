// The providers a run of the hopshot binary starts with: `--ads`, `--gameservices` and
// `--player`, their defaults, their faults and their refusal of bad values, the house advert
// shown and closed by an input script, the local game services signing a player in, and the
// calls and answers in the run's trace and state dump.

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

// Each run is a separate process, so a test sees only its exit status, its output and the files it
// writes. `content` holds the scene, while `scratch` takes scripts, traces and the run's data and
// is kept between runs of the same test, so a second run finds what the first one left.
class ServicesRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The advert behaviours, and a button that asks for the advert as the stage manager does.
        content.write("scenes/Fixture.json", R"({"scene": "Fixture", "objects": [
            {"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyAdInit"}, {"type": "MyInterstitAds"}]},
            {"name": "Board", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]},
            {"name": "ShowButton", "components": [{"type": "UiRect"}, {"type": "Button",
                "onRelease": {"object": "Ads", "behaviour": "MyInterstitAds", "operation": "ShowAd"}}]}
        ]})");
    }
    /// A run of the fixture scene. Runs that name neither the game services nor a player have
    /// none, so that no sign-in asks for a name over the adverts.
    ProcessResult run(std::vector<std::string> extra) {
        // A player alone must also keep this default away, because `--player` together with
        // `--gameservices none` is refused as a command line error. The pair goes in front so that
        // an option tested without its value stays last in the list.
        if (std::find(extra.begin(), extra.end(), "--gameservices") == extra.end() &&
            std::find(extra.begin(), extra.end(), "--player") == extra.end())
            extra.insert(extra.begin(), {"--gameservices", "none"});
        return runHopshot(headlessFixtureArgs(content.path(), scratch.path(), std::move(extra)), scratch.path());
    }
    // The file name is the same each time, so a later script replaces the earlier one. Errors in a
    // script are reported under this name, as in "input.txt:2".
    std::string script(const std::string& lines) {
        const std::string file = (scratch.path() / "input.txt").string();
        scratch.write("input.txt", lines);
        return file;
    }
    std::string tracePath() const { return (scratch.path() / "trace.jsonl").string(); }
    // Keeps the order of the trace. The events are const, so indexing does not add a missing key:
    // each event needs "ev", and those of the chosen kind need `key` with a string in it.
    static std::vector<std::string> field(const std::vector<Json>& events, const char* ev, const char* key) {
        std::vector<std::string> out;
        for (const Json& e : events)
            if (e["ev"] == ev) out.push_back(e[key].get<std::string>());
        return out;
    }
    TempFolder scratch, content;
};

// Runs once with the provider named and once without, and compares the traces as whole files. This
// holds only as long as a trace contains nothing that differs between two equal runs, such as its
// own path or the time of day.
TEST_F(ServicesRun, ByDefaultTheHouseNetworkStartsAndLoadsAndEveryCallAndAnswerIsTraced) {
    const std::string given = (scratch.path() / "given.jsonl").string();
    ASSERT_EQ(run({"--seconds", "2", "--ads", "house", "--trace", given}).status, 0);
    const ProcessResult r = run({"--seconds", "2", "--trace", tracePath()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(given), readFile(tracePath()));

    const std::vector<Json> events = readTrace(tracePath());
    // Calls and answers share one list, so their order is checked as well: the load comes only
    // after initialization has completed.
    EXPECT_THAT(field(events, "ads", "op"),
                ElementsAre("initialized", "supported", "initialize", "initializationComplete", "load", "loaded"));
    EXPECT_THAT(field(events, "log", "text"),
                ElementsAre("5830417", "Zentra Ads initialization complete.", "Loading Ad: Interstitial_Android"));
}

// Once `supported` has answered no, the game does not call `initialize`, so the completion line is
// missing from the log. It still asks for a load, and the refusal of that load is what reaches the
// log.
TEST_F(ServicesRun, NoneIsADeviceWithoutServicesWhereOnlyTheGameIdIsLoggedOfTheStart) {
    const ProcessResult r = run({"--seconds", "2", "--ads", "none", "--gameservices", "none", "--trace", tracePath()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> events = readTrace(tracePath());
    EXPECT_THAT(field(events, "ads", "op"), ElementsAre("initialized", "supported", "load", "loadFailed"));
    EXPECT_THAT(field(events, "gameservices", "op"),
                ElementsAre("setDebugLogging", "activate", "authenticate", "signInFinished"));
    EXPECT_THAT(field(events, "log", "text"),
                ElementsAre("5830417", "Loading Ad: Interstitial_Android",
                            "Error loading Ad Unit: Interstitial_Android - NOT_SUPPORTED - adverts are not supported on this device"));
}

// Script times turn into frames at 60 a second: the click at 1 s opens the advert at frame 60, the
// early back key at 2 s is frame 120, and 4.5 s is frame 270.
TEST_F(ServicesRun, AnInputScriptClosesTheAdvertByItsButtonOrTheBackKeyOnceTheButtonShows) {
    // Each closes the advert 3.5 s after it went up, at frame 270.
    for (const char* close : {"4.5 click Close", "4.5 key escape"}) {
        // The state goes to standard output here, which is why the whole of `r.out` can be parsed
        // as JSON further down.
        const ProcessResult r = run({"--seconds", "6", "--trace", tracePath(), "--dump-state", "-", "--input",
                                     script(std::string("1 click ShowButton\n2 key escape\n") + close + "\n")});
        ASSERT_EQ(r.status, 0) << close << ": " << r.err;
        const std::vector<Json> events = readTrace(tracePath());
        std::vector<std::string> screen;
        for (const Json& e : events)
            if (e["ev"] == "screen") screen.push_back(e["op"].get<std::string>() + "@" + std::to_string(e["f"].get<int>()));
        // The back key at 2 s does nothing: the advert cannot be closed yet.
        const bool byKey = std::string(close).find("escape") != std::string::npos;
        // The early back key is recorded but no close follows it. The later press is recorded and
        // closes the advert in the same frame.
        EXPECT_THAT(screen, ElementsAre("open@60", "back@120", byKey ? "back@270" : "button@270", "close@270")) << close;
        // The same list is expected for both ways of closing: the back key completes the show just
        // as the button does.
        EXPECT_THAT(field(events, "ads", "op"),
                    ElementsAre("initialized", "supported", "initialize", "initializationComplete", "load", "loaded", "show",
                                "showStarted", "showCompleted"))
            << close;
        const Json state = Json::parse(r.out);
        EXPECT_EQ(state["services"]["screens"], Json::array());
        EXPECT_EQ(state["services"]["ads"]["showing"], nullptr);
        EXPECT_EQ(state["services"]["ads"]["loaded"], Json::object()) << "the advert was used up by its show";
    }
}

// The advert goes up at 1 s, so this click comes 2 s into it and is refused, while the test above
// closes it at 3.5 s. The run ends with status 2 and names the second line of the script.
TEST_F(ServicesRun, ClickingTheCloseButtonBeforeItShowsStopsTheScript) {
    const ProcessResult r = run({"--seconds", "4", "--input", script("1 click ShowButton\n3 click Close\n")});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("input.txt:2: click 'Close': the button is not showing on the 'advert' screen"));
}

// The fault is given without a provider name and touches only the show: initialization and loading
// still succeed, and the kind and message from the option come back in the game's own log line.
TEST_F(ServicesRun, TheFaultsOfTheCommandLineReachTheGamesLogAndTestModeMarksTheAdvert) {
    const ProcessResult r =
        run({"--seconds", "3", "--ads", "fail-show=INTERNAL_ERROR:the advert could not be drawn", "--ads-test-mode",
             "--trace", tracePath(), "--input", script("1 click ShowButton\n")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> events = readTrace(tracePath());
    EXPECT_THAT(field(events, "log", "text"),
                ElementsAre("5830417", "Zentra Ads initialization complete.", "Loading Ad: Interstitial_Android",
                            "Showing Ad: Interstitial_Android",
                            "Error showing Ad Unit Interstitial_Android: INTERNAL_ERROR - the advert could not be drawn"));

    // Ends at 1.5 s, half a second after the click, so that the advert is still up when the state
    // is written.
    const ProcessResult shown =
        run({"--seconds", "1.5", "--ads-test-mode", "--dump-state", "-", "--input", script("1 click ShowButton\n")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const Json ads = Json::parse(shown.out)["services"]["ads"];
    EXPECT_EQ(ads["testMode"], true);
    EXPECT_EQ(ads["showing"]["placement"], "Interstitial_Android");
}

TEST_F(ServicesRun, ByDefaultTheLocalServicesSignTheNamedPlayerInAndSayWhatTheyDo) {
    const std::string given = (scratch.path() / "given.jsonl").string();
    const std::string byDefault = (scratch.path() / "default.jsonl").string();
    ASSERT_EQ(run({"--seconds", "2", "--ads", "none", "--player", "Ann", "--gameservices", "local", "--trace", given}).status, 0);
    // The first run left its data here. Without removing it the second run would start from a
    // different state, and the two traces would no longer be a fair comparison.
    std::filesystem::remove_all(scratch.path() / "data");
    const std::string state = (scratch.path() / "state.json").string();
    // The spaces around the name are deliberate: the trace must equal that of the plain "Ann", and
    // the state must show the trimmed name.
    const ProcessResult r =
        run({"--seconds", "2", "--ads", "none", "--player", "  Ann ", "--trace", byDefault, "--dump-state", state});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(given), readFile(byDefault));
    EXPECT_EQ(Json::parse(readFile(state))["services"]["gameservices"],
              (Json{{"provider", "local"}, {"player", "Ann"}, {"asking", false}}));

    const std::vector<Json> events = readTrace(byDefault);
    EXPECT_THAT(field(events, "gameservices", "op"),
                ElementsAre("setDebugLogging", "activate", "authenticate", "signInFinished"));
    std::vector<Json> answers;
    for (const Json& e : events)
        if (e["ev"] == "gameservices" && e["op"] == "signInFinished") answers.push_back(e["args"]);
    EXPECT_THAT(answers, ElementsAre(Json::array({"success"})));
    std::vector<std::string> serviceLines;
    // `rfind` with position 0 looks only at the start of the line, so this keeps the lines with
    // the prefix and drops the game's own.
    for (const std::string& line : field(events, "log", "text"))
        if (line.rfind("[gameservices] ", 0) == 0) serviceLines.push_back(line);
    EXPECT_THAT(serviceLines, ElementsAre("[gameservices] debug logging on: local game services, leaderboards in leaderboard.db",
                                          "[gameservices] activated as the game's social service",
                                          "[gameservices] signed in as Ann"));
    // The database exists although the traced calls include no reported score.
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "data" / "leaderboard.db"));
}

// No player is named in these runs, yet each sign-in must finish with exactly one answer. The list
// may mix both kinds of fault, as in "report=fail,auth=cancelled".
TEST_F(ServicesRun, AForcedSignInEndsWithItsStatusWithoutAsking) {
    const struct {
        const char* option;
        const char* status;
    } cases[] = {
        {"auth=success", "success"},
        {"auth=cancelled", "cancelled"},
        {"auth=internal-error", "internal-error"},
        {"auth=network-error", "network-error"},
        {"report=fail,auth=cancelled", "cancelled"},
        {"auth=cancelled,auth=success", "success"},  // the last one given counts
    };
    for (const auto& c : cases) {
        // All cases write to the same file, so a run has to replace the old trace; if it appended,
        // the second case would find two answers.
        const std::string trace = (scratch.path() / "forced.jsonl").string();
        const ProcessResult r = run({"--seconds", "2", "--ads", "none", "--gameservices", c.option, "--trace", trace});
        ASSERT_EQ(r.status, 0) << c.option << ": " << r.err;
        std::vector<Json> answers;
        for (const Json& e : readTrace(trace))
            if (e["ev"] == "gameservices" && e["op"] == "signInFinished") answers.push_back(e["args"]);
        EXPECT_THAT(answers, ElementsAre(Json::array({c.status}))) << c.option;
    }
}

// The cases sit on the edges of the rules. "Seventeen chars!!" is 17 characters, one over the
// limit, and "tab\there" holds a real tab. "report=late" is refused although a valid fault comes
// before it, and "not-supported" is refused although a sign-in can end with that status.
TEST_F(ServicesRun, ABadProviderOrFaultIsACommandLineErrorThatSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* errHas;
    };
    const Case cases[] = {
        {{"--ads", "banner"}, "--ads: 'banner' is neither a provider (house, none) nor a fault"},
        {{"--ads", "fail-load=NOPE:no"}, "--ads: 'NOPE' in 'fail-load=NOPE:no' is no error kind (one of: UNKNOWN, INTERNAL_ERROR,"},
        {{"--ads", "fail-init=TIMEOUT"}, "--ads: 'fail-init=TIMEOUT' needs KIND:MESSAGE"},
        {{"--ads"}, "--ads needs a value"},
        {{"--gameservices", "cloud"},
         "--gameservices: 'cloud' is no game-services provider (one of: local, none, or a list of auth=STATUS, report=fail)"},
        {{"--gameservices", "auth=maybe"},
         "--gameservices: 'maybe' is no sign-in status (one of: success, cancelled, internal-error, network-error)"},
        {{"--gameservices", "auth=not-supported"}, "'not-supported' is no sign-in status"},
        {{"--gameservices", "report=fail,report=late"}, "'report=late' is no game-services provider"},
        {{"--gameservices", ""}, "'' is no game-services provider"},
        {{"--player", "   "}, "--player: '   ': a player name needs at least one character besides spaces"},
        {{"--player", "Seventeen chars!!"}, "a player name has at most 16 characters"},
        {{"--player", "tab\there"}, "a player name takes letters, digits, spaces and punctuation only"},
        {{"--player", "Ann", "--gameservices", "none"}, "--player needs the local game services"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--seconds", "1"};
        // The case's options go last, so that a lone "--ads" has nothing after it in this list
        // that could be taken as its value.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 2) << c.errHas;
        // Only a part of the message is compared, so some cases give just the piece that tells
        // their fault from the others.
        EXPECT_THAT(r.err, HasSubstr(c.errHas));
    }
}

TEST_F(ServicesRun, TheHelpNamesTheProviderOptions) {
    // Started without the fixture's arguments, so the help has to work with no scene or content
    // folder given.
    const ProcessResult r = runHopshot({"--help"}, scratch.path());
    ASSERT_EQ(r.status, 0);
    for (const char* option : {"--ads PROVIDER", "--ads-test-mode", "fail-load=KIND:MESSAGE", "--gameservices PROVIDER",
                               "auth=STATUS", "report=fail", "--player NAME"})
        EXPECT_THAT(r.out, HasSubstr(option));
}

}  // namespace
}  // namespace hop::test
