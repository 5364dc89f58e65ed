// The providers a run of the hopshot binary starts with: `--ads` and `--gameservices`, their
// default, their refusal of unknown names, and the calls and answers in the run's trace.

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
        content.write("scenes/Fixture.json", R"({"scene": "Fixture", "objects": [
            {"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyAdInit"}, {"type": "MyInterstitAds"}]},
            {"name": "Board", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]}
        ]})");
    }
    ProcessResult run(std::vector<std::string> extra) {
        return runHopshot(headlessFixtureArgs(content.path(), scratch.path(), std::move(extra)), scratch.path());
    }
    static std::vector<std::string> field(const std::vector<Json>& events, const char* ev, const char* key) {
        std::vector<std::string> out;
        for (const Json& e : events)
            if (e["ev"] == ev) out.push_back(e[key].get<std::string>());
        return out;
    }
    TempFolder scratch, content;
};

TEST_F(ServicesRun, ByDefaultTheDeviceHasNoServicesAndEveryCallAndAnswerIsTraced) {
    const std::string given = (scratch.path() / "given.jsonl").string();
    const std::string byDefault = (scratch.path() / "default.jsonl").string();
    ASSERT_EQ(run({"--seconds", "2", "--ads", "none", "--gameservices", "none", "--trace", given}).status, 0);
    const ProcessResult r = run({"--seconds", "2", "--trace", byDefault});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(given), readFile(byDefault));

    const std::vector<Json> events = readTrace(byDefault);
    EXPECT_THAT(field(events, "ads", "op"), ElementsAre("initialized", "supported", "load", "loadFailed"));
    EXPECT_THAT(field(events, "gameservices", "op"),
                ElementsAre("setDebugLogging", "activate", "authenticate", "signInFinished"));
    EXPECT_THAT(field(events, "log", "text"),
                ElementsAre("5830417", "Loading Ad: Interstitial_Android",
                            "Error loading Ad Unit: Interstitial_Android - NOT_SUPPORTED - adverts are not supported on this device"));
}

TEST_F(ServicesRun, AnUnknownProviderIsACommandLineError) {
    struct Case {
        std::vector<std::string> args;
        const char* errHas;
    };
    const Case cases[] = {
        {{"--seconds", "1", "--ads", "banner"}, "--ads: 'banner' is no advertising provider (one of: none)"},
        {{"--seconds", "1", "--gameservices", "cloud"}, "--gameservices: 'cloud' is no game-services provider (one of: none)"},
        {{"--seconds", "1", "--ads"}, "--ads needs a value"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.errHas;
        EXPECT_THAT(r.err, HasSubstr(c.errHas));
    }
}

TEST_F(ServicesRun, TheHelpNamesTheProviderOptions) {
    const ProcessResult r = runHopshot({"--help"}, scratch.path());
    ASSERT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("--ads PROVIDER"));
    EXPECT_THAT(r.out, HasSubstr("--gameservices PROVIDER"));
}

}  // namespace
}  // namespace hop::test
