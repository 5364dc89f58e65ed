// The advert behaviours against the scripted network: one initialisation with the game's
// identifier, one load at start for the platform's placement, a show whenever asked, and the
// network's answers written to the log in the game's own words.

#include "tests/services/ServicesFixture.h"

#include "services/MyInterstitAds.h"

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs MyAdInit and MyInterstitAds against a scripted advert network, then compares the calls it
// received and the lines logged. Tests set the network's support, delay or answers before the
// scene starts, then run frames so that the start step and the later answers can happen. This
// helper picks out calls of one kind with their arguments, for a test where the queries around
// them do not matter; others compare the whole list in order.
std::vector<ServiceCall> callsOf(const ScriptedAdvertising& ads, const std::string& op) {
    std::vector<ServiceCall> out;
    for (const ServiceCall& c : ads.calls)
        if (c.op == op) out.push_back(c);
    return out;
}

TEST(MyAdInit, StartsANetworkThatIsNotYetStartedOnADeviceItServesAndLogsTheGameId) {
    struct Case {
        const char* what;
        // Spliced in right after the component's type, so a setting that is not empty has to begin
        // with its own comma.
        std::string settings;  // of MyAdInit in the scene data
        bool supported, alreadyStarted;
        // The calls expected, with identifier and test mode. An empty list means the network must
        // not be started at all.
        std::vector<ServiceCall> initialize;
        std::string gameId;
    };
    const Case cases[] = {
        {"default identifier, real adverts", "", true, false, {{"initialize", {"5830417", false}}}, "5830417"},
        {"test adverts", R"(, "_testMode": true)", true, false, {{"initialize", {"5830417", true}}}, "5830417"},
        {"the scene's identifier", R"(, "_androidGameId": "7000001")", true, false, {{"initialize", {"7000001", false}}},
         "7000001"},
        {"unsupported device", "", false, false, {}, "5830417"},
        {"already started", "", true, true, {}, "5830417"},
    };
    for (const Case& c : cases) {
        ServicesGame g;
        g.ads->supportedDevice = c.supported;
        Ear ear(g.world().time());
        if (c.alreadyStarted) {
            // Starts the network ahead of the scene with a listener of the test's own, so that the
            // answer adds nothing to the log. Clearing the calls leaves only what MyAdInit does
            // itself.
            g.ads->initialize("5830417", false, ear);
            g.runFrames(1);
            g.ads->calls.clear();
        }
        g.scene("Loading", R"([{"name": "Ads", "components": [{"type": "MyAdInit")" + c.settings + "}]}]");
        g.start("Loading");
        // Compared before any frame has run, so the initialisation has to happen while the scene
        // is starting and not in the later start step.
        EXPECT_EQ(callsOf(*g.ads, "initialize"), c.initialize) << c.what;
        g.runFrames(1);
        // The identifier is logged even when the device is not supported or the network is already
        // running. The completion line is due only where this scene began the initialisation.
        std::vector<std::string> log{c.gameId};
        if (!c.initialize.empty()) log.push_back("Zentra Ads initialization complete.");
        EXPECT_EQ(g.logLines(), log) << c.what;
    }
}

TEST(MyAdInit, WritesHowTheInitialisationEndedToTheLog) {
    struct Case {
        ScriptedAdvertising::Answer answer;
        std::string line;
    };
    const Case cases[] = {
        {ScriptedAdvertising::Answer::success(), "Zentra Ads initialization complete."},
        {ScriptedAdvertising::Answer::failure(AdvertError::InternalError, "service down"),
         "Zentra Ads Initialization Failed: INTERNAL_ERROR - service down"},
        {ScriptedAdvertising::Answer::failure(AdvertError::InvalidArgument, "unknown game"),
         "Zentra Ads Initialization Failed: INVALID_ARGUMENT - unknown game"},
    };
    for (const Case& c : cases) {
        ServicesGame g;
        // Set before the scene starts, because the call that uses this answer is made during the
        // start.
        g.ads->initializeAnswers = {c.answer};
        g.scene("Loading", R"([{"name": "Ads", "components": [{"type": "MyAdInit"}]}])");
        g.start("Loading");
        EXPECT_THAT(g.logLines(), ElementsAre("5830417")) << "nothing is answered inside the call";
        g.runFrames(3);
        EXPECT_THAT(g.logLines(), ElementsAre("5830417", c.line));
    }
}

constexpr const char* kAdvertObject =
    R"([{"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyAdInit"}, {"type": "MyInterstitAds"}]}])";

TEST(MyInterstitAds, LoadsThePlacementOfTheRunningPlatformOnceAtStart) {
    struct Case {
        RunningPlatform platform;
        std::string settings;
        std::string placement;
    };
    // Desktop takes the Android placement, and only the iPhone has its own. In the last two cases
    // the setting for the running platform replaces that platform's default.
    const Case cases[] = {
        {RunningPlatform::Android, "", "Interstitial_Android"},
        {RunningPlatform::Desktop, "", "Interstitial_Android"},
        {RunningPlatform::IPhone, "", "Interstitial_iOS"},
        {RunningPlatform::Android, R"(, "_androidAdUnitId": "Stage_Break")", "Stage_Break"},
        {RunningPlatform::IPhone, R"(, "_iOsAdUnitId": "Break_iOS")", "Break_iOS"},
    };
    for (const Case& c : cases) {
        ServicesGame g(c.platform);
        g.scene("Loading", R"([{"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyInterstitAds")" + c.settings +
                               "}]}]");
        g.start("Loading");
        EXPECT_THAT(g.ads->calls, IsEmpty()) << "the load waits for the start step";
        // One frame would be enough for the load. The others give a repeated load time to appear,
        // and the exact match below would then fail.
        g.runFrames(4);
        EXPECT_THAT(g.ads->calls, ElementsAre(ServiceCall{"load", {c.placement}})) << c.placement;
        EXPECT_THAT(g.logLines(), ElementsAre("Loading Ad: " + c.placement));
    }
}

TEST(MyInterstitAds, LoadsWithoutWaitingForTheNetworkToFinishStarting) {
    ServicesGame g;
    // Only one frame is run against a delay of eight, so the initialisation is still unanswered
    // when the load is made.
    g.ads->answerAfterFrames = 8;
    g.scene("Loading", kAdvertObject);
    g.start("Loading");
    g.runFrames(1);
    // The first three calls come from MyAdInit as the scene starts, and the load follows in the
    // first frame's start step.
    EXPECT_THAT(ServicesGame::ops(g.ads->calls), ElementsAre("initialized", "supported", "initialize", "load"));
    EXPECT_FALSE(g.ads->initialized());
}

TEST(MyInterstitAds, StaysAcrossSceneLoadsWithoutLoadingAgain) {
    ServicesGame g;
    g.scene("Loading", kAdvertObject);
    g.scene("Title", "[]");
    World& world = g.start("Loading");
    g.runFrames(1);
    // The title scene is empty, so an advert object found after this load can only be the one
    // carried over from the loading scene.
    world.loadScene("Title");
    g.runFrames(2);
    ASSERT_EQ(world.sceneName(), "Title");
    SceneObject* ads = world.findFirstByTag("MyAdObj");
    ASSERT_NE(ads, nullptr);
    ads->get<MyInterstitAds>()->ShowAd();
    // A single "load" in the whole list shows that arriving in the title did not run the start
    // step again. The show is recorded at once, with no frame in between.
    EXPECT_THAT(ServicesGame::ops(g.ads->calls), ElementsAre("initialized", "supported", "initialize", "load", "show"));
}

TEST(MyInterstitAds, LogsOnlyTheFailuresTheNetworkReports) {
    using Answer = ScriptedAdvertising::Answer;
    struct Case {
        const char* what;
        Answer load, show;
        std::vector<std::string> log;
    };
    // A click, a completion and a skip add no line, so the first two logs are the same. A failed
    // load does not hold back the show, which is still asked for and logged.
    const Case cases[] = {
        {"loaded, shown, clicked and completed", Answer::success(), Answer::success(AdvertCompletion::Completed, true),
         {"Loading Ad: Interstitial_Android", "Showing Ad: Interstitial_Android"}},
        {"shown and skipped", Answer::success(), Answer::success(AdvertCompletion::Skipped),
         {"Loading Ad: Interstitial_Android", "Showing Ad: Interstitial_Android"}},
        {"no advert to load", Answer::failure(AdvertError::NoFill, "no advert for this placement"), Answer::success(),
         {"Loading Ad: Interstitial_Android",
          "Error loading Ad Unit: Interstitial_Android - NO_FILL - no advert for this placement",
          "Showing Ad: Interstitial_Android"}},
        {"nothing to show", Answer::success(), Answer::failure(AdvertError::NotReady, "nothing loaded"),
         {"Loading Ad: Interstitial_Android", "Showing Ad: Interstitial_Android",
          "Error showing Ad Unit Interstitial_Android: NOT_READY - nothing loaded"}},
    };
    for (const Case& c : cases) {
        ServicesGame g;
        g.ads->loadAnswers = {c.load};
        g.ads->showAnswers = {c.show};
        g.scene("Stage", R"([{"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyInterstitAds"}]}])");
        World& world = g.start("Stage");
        // Covers both the start step and the network's answer, so a load failure is logged before
        // the show line, as the expected order requires.
        g.runFrames(2);
        world.findFirstByTag("MyAdObj")->get<MyInterstitAds>()->ShowAd();
        g.runFrames(2);
        EXPECT_EQ(g.logLines(), c.log) << c.what;
    }
}

TEST(MyInterstitAds, ASecondShowAsksAgainWithoutALoadAndOnlyTheNetworksFailureIsLogged) {
    ServicesGame g;
    // The answers are used in order: the first show succeeds and the second is told there is
    // nothing left.
    g.ads->showAnswers = {ScriptedAdvertising::Answer::success(),
                          ScriptedAdvertising::Answer::failure(AdvertError::NotReady, "advert already shown")};
    g.scene("Stage", R"([{"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyInterstitAds"}]}])");
    World& world = g.start("Stage");
    g.runFrames(2);
    MyInterstitAds& ads = *world.findFirstByTag("MyAdObj")->get<MyInterstitAds>();
    ads.ShowAd();
    // Lets the first show be answered before the second is asked for.
    g.runFrames(2);
    ads.ShowAd();
    g.runFrames(2);
    // One load and two shows: a finished advert does not fetch the next one, and the second show
    // still goes to the network.
    EXPECT_THAT(ServicesGame::ops(g.ads->calls), ElementsAre("load", "show", "show"));
    EXPECT_THAT(g.logLines(), ElementsAre("Loading Ad: Interstitial_Android", "Showing Ad: Interstitial_Android",
                                     "Showing Ad: Interstitial_Android",
                                     "Error showing Ad Unit Interstitial_Android: NOT_READY - advert already shown"));
}

}  // namespace
}  // namespace hop::test
