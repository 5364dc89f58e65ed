// The providers a run of the hopshot binary starts with: `--ads` and `--gameservices`, their
// defaults, their faults and their refusal of bad values, the house advert shown and closed by
// an input script, and the calls and answers in the run's trace and state dump.

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::json;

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
    ProcessResult run(std::vector<std::string> extra) {
        return runHopshot(headlessFixtureArgs(content.path(), scratch.path(), std::move(extra)), scratch.path());
    }
    std::string script(const std::string& lines) {
        const std::string file = (scratch.path() / "input.txt").string();
        scratch.write("input.txt", lines);
        return file;
    }
    std::string tracePath() const { return (scratch.path() / "trace.jsonl").string(); }
    static std::vector<std::string> field(const std::vector<Json>& events, const char* ev, const char* key) {
        std::vector<std::string> out;
        for (const Json& e : events)
            if (e["ev"] == ev) out.push_back(e[key].get<std::string>());
        return out;
    }
    TempFolder scratch, content;
};

TEST_F(ServicesRun, ByDefaultTheHouseNetworkStartsAndLoadsAndEveryCallAndAnswerIsTraced) {
    const std::string given = (scratch.path() / "given.jsonl").string();
    ASSERT_EQ(run({"--seconds", "2", "--ads", "house", "--trace", given}).status, 0);
    const ProcessResult r = run({"--seconds", "2", "--trace", tracePath()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(given), readFile(tracePath()));

    const std::vector<Json> events = readTrace(tracePath());
    EXPECT_THAT(field(events, "ads", "op"),
                ElementsAre("initialized", "supported", "initialize", "initializationComplete", "load", "loaded"));
    EXPECT_THAT(field(events, "log", "text"),
                ElementsAre("5830417", "Zentra Ads initialization complete.", "Loading Ad: Interstitial_Android"));
}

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

TEST_F(ServicesRun, AnInputScriptClosesTheAdvertByItsButtonOrTheBackKeyOnceTheButtonShows) {
    // Each closes the advert 3.5 s after it went up, at frame 270.
    for (const char* close : {"4.5 click Close", "4.5 key escape"}) {
        const ProcessResult r = run({"--seconds", "6", "--trace", tracePath(), "--dump-state", "-", "--input",
                                     script(std::string("1 click ShowButton\n2 key escape\n") + close + "\n")});
        ASSERT_EQ(r.status, 0) << close << ": " << r.err;
        const std::vector<Json> events = readTrace(tracePath());
        std::vector<std::string> screen;
        for (const Json& e : events)
            if (e["ev"] == "screen") screen.push_back(e["op"].get<std::string>() + "@" + std::to_string(e["f"].get<int>()));
        // The back key at 2 s does nothing: the advert cannot be closed yet.
        const bool byKey = std::string(close).find("escape") != std::string::npos;
        EXPECT_THAT(screen, ElementsAre("open@60", "back@120", byKey ? "back@270" : "button@270", "close@270")) << close;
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

TEST_F(ServicesRun, ClickingTheCloseButtonBeforeItShowsStopsTheScript) {
    const ProcessResult r = run({"--seconds", "4", "--input", script("1 click ShowButton\n3 click Close\n")});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("input.txt:2: click 'Close': the button is not showing on the 'advert' screen"));
}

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

    const ProcessResult shown =
        run({"--seconds", "1.5", "--ads-test-mode", "--dump-state", "-", "--input", script("1 click ShowButton\n")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const Json ads = Json::parse(shown.out)["services"]["ads"];
    EXPECT_EQ(ads["testMode"], true);
    EXPECT_EQ(ads["showing"]["placement"], "Interstitial_Android");
}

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
        {{"--gameservices", "cloud"}, "--gameservices: 'cloud' is no game-services provider (one of: none)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--seconds", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 2) << c.errHas;
        EXPECT_THAT(r.err, HasSubstr(c.errHas));
    }
}

TEST_F(ServicesRun, TheHelpNamesTheProviderOptions) {
    const ProcessResult r = runHopshot({"--help"}, scratch.path());
    ASSERT_EQ(r.status, 0);
    for (const char* option : {"--ads PROVIDER", "--ads-test-mode", "fail-load=KIND:MESSAGE", "--gameservices PROVIDER"})
        EXPECT_THAT(r.out, HasSubstr(option));
}

}  // namespace
}  // namespace hop::test
