// The house advert network behind the advert behaviours, through the real frame loop: every log
// line of the game's advert code by a table of network outcomes, answers that never come inside
// the call, a load that takes half a second, the advert screen over the still game with its
// countdown and close button, test mode's band, the used-up advert, and the fault list of `--ads`.

#include "tests/services/ServicesFixture.h"

#include "app/CommandLine.h"
#include "engine/services/HouseAdvertising.h"
#include "services/MyInterstitAds.h"

#include <functional>

namespace hop::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

/// A game with the house network, at the usual 60 frames a second.
class HouseGame : public SceneFixture {
public:
    // house is a bare pointer to the network that useAdvertising() has just put in place, so it is
    // of use only while that network stays there. A test that calls services().use() later works
    // through the log or the screens from then on.
    explicit HouseGame(AdvertisingChoice choice = {}) {
        house = &world().services().useAdvertising<HouseAdvertising>(world().services().screens(), std::move(choice));
    }
    ServiceScreens& screens() { return world().services().screens(); }
    /// The texts the advert screen shows now.
    std::vector<std::string> screenTexts() const {
        std::vector<std::string> out;
        for (const ScreenText& t : house->screen().texts)
            if (!t.text.empty()) out.push_back(t.text);
        return out;
    }
    bool closeShows() const { return house->screen().button("Close") && house->screen().button("Close")->visible; }
    // The click is queued by the button's name, not by a position, and takes effect in the frame
    // run here. That frame counts towards any timing the caller checks afterwards.
    void clickOnScreen(const std::string& button) {
        session().pointer.queue({PointerInput::Event::Kind::ClickNamed, 0, {}, button});
        runFrames(1);
    }
    /// The ops of the network's answers traced so far (its `ads` events but the calls).
    std::vector<std::string> answers() const {
        // Calls and answers share one `ads` trace, and whatever is not in this list is taken for
        // an answer. A new call on the network has to be added here, or the tests that compare the
        // whole answer list would trip over it.
        const std::vector<std::string> calls{"initialized", "supported", "initialize", "load", "show"};
        std::vector<std::string> out;
        for (const Json& e : events("ads"))
            if (std::find(calls.begin(), calls.end(), e["op"]) == calls.end()) out.push_back(e["op"]);
        return out;
    }
    HouseAdvertising* house = nullptr;
};

// SETTINGS is no JSON by itself, so the string has to go through advertScene(). What replaces it
// follows the value of "type" in the same object and therefore brings its own leading comma.
constexpr const char* kAdvertScene =
    R"([{"name": "Ads", "tag": "MyAdObj", "components": [{"type": "MyAdInit"SETTINGS}, {"type": "MyInterstitAds"}]}])";

std::string advertScene(const std::string& settings = "") {
    std::string scene = kAdvertScene;
    // Eight is the length of the word SETTINGS. If the word were gone from the scene, find() would
    // give npos and replace() would throw std::out_of_range.
    scene.replace(scene.find("SETTINGS"), 8, settings);
    return scene;
}

AdvertisingChoice faults(std::optional<AdvertFault> init, std::optional<AdvertFault> load, std::optional<AdvertFault> show) {
    AdvertisingChoice c;
    c.failInit = std::move(init);
    c.failLoad = std::move(load);
    c.failShow = std::move(show);
    return c;
}

TEST(HouseAdverts, EveryLogLineOfTheAdvertsComesFromSomeOutcomeOfTheNetwork) {
    const std::string id = "5830417", loading = "Loading Ad: Interstitial_Android", showing = "Showing Ad: Interstitial_Android";
    const std::string started = "Zentra Ads initialization complete.";
    struct Case {
        const char* what;
        AdvertisingChoice choice;
        std::string settings;  // of MyAdInit
        std::vector<std::string> log;
    };
    // A failure carries on into the steps after it, since the load and the show are still asked
    // for. A failed initialisation leaves both with NOT_INITIALIZED, a failed load leaves the show
    // with NOT_READY, and a failed show adds just its own line. An unsupported device logs neither
    // outcome of an initialisation.
    const Case cases[] = {
        {"a working network", {}, "", {id, started, loading, showing}},
        {"initialisation fails",
         faults(AdvertFault{AdvertError::InternalError, "service down"}, {}, {}),
         "",
         {id, "Zentra Ads Initialization Failed: INTERNAL_ERROR - service down", loading,
          "Error loading Ad Unit: Interstitial_Android - NOT_INITIALIZED - the advert network is not initialised", showing,
          "Error showing Ad Unit Interstitial_Android: NOT_INITIALIZED - the advert network is not initialised"}},
        {"a game id that is no number", {}, R"(, "_androidGameId": "zentra")",
         {"zentra", "Zentra Ads Initialization Failed: INVALID_ARGUMENT - the game id 'zentra' is not a number", loading,
          "Error loading Ad Unit: Interstitial_Android - NOT_INITIALIZED - the advert network is not initialised", showing,
          "Error showing Ad Unit Interstitial_Android: NOT_INITIALIZED - the advert network is not initialised"}},
        {"the load fails",
         faults({}, AdvertFault{AdvertError::NoFill, "no adverts today"}, {}),
         "",
         {id, started, loading, "Error loading Ad Unit: Interstitial_Android - NO_FILL - no adverts today", showing,
          "Error showing Ad Unit Interstitial_Android: NOT_READY - no advert is loaded for this placement"}},
        {"the show fails",
         faults({}, {}, AdvertFault{AdvertError::Timeout, "the advert took too long"}),
         "",
         {id, started, loading, showing, "Error showing Ad Unit Interstitial_Android: TIMEOUT - the advert took too long"}},
        {"an unsupported device", AdvertisingChoice::none(), "",
         {id, loading, "Error loading Ad Unit: Interstitial_Android - NOT_SUPPORTED - adverts are not supported on this device",
          showing, "Error showing Ad Unit Interstitial_Android: NOT_SUPPORTED - adverts are not supported on this device"}},
    };
    for (const Case& c : cases) {
        HouseGame g;
        // This takes the place of the network the constructor put in. It has to happen before
        // start(), because MyAdInit sets the adverts going as the scene runs.
        g.world().services().use(c.choice);
        g.scene("Loading", advertScene(c.settings));
        g.start("Loading");
        // A second is longer than the half second a load takes, so the load's outcome is logged
        // before "Showing Ad". A show asked for too early would find no advert loaded and log
        // NOT_READY even in the working case.
        g.runSeconds(1);
        g.behaviourOn<MyInterstitAds>("Ads").ShowAd();
        g.runSeconds(1);
        EXPECT_EQ(g.logLines(), c.log) << c.what;
    }
}

TEST(HouseAdverts, NoAnswerComesInsideItsCallAndALoadTakesHalfASecondOfRealTimeEvenWhenPaused) {
    HouseGame g;
    g.scene("Empty", "[]");
    World& world = g.start("Empty");
    Ear ear(world.time());
    world.setTimeScale(0);  // the pause dialog: the network's time is real time

    g.house->initialize("5830417", false, ear);
    g.house->load("Break", ear);
    EXPECT_THAT(ear.heard, IsEmpty());
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre("1: initialized"));
    // 1 + 28 = 29 frames are 0.483 s, just short of the half second; the 30th frame makes it 0.5 s
    // and brings the answer. Being off by one frame either way fails one of the two checks.
    g.runFrames(28);
    EXPECT_THAT(ear.heard, ElementsAre("1: initialized")) << "still loading after 29 frames";
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre("1: initialized", "30: loaded Break"));

    ear.heard.clear();
    // The first show uses the loaded advert. The second finds it already up and the third names a
    // placement that was never loaded, and both of these get the same NOT_READY.
    g.house->show("Break", ear);
    g.house->show("Break", ear);  // up already
    g.house->show("Elsewhere", ear);
    EXPECT_THAT(ear.heard, IsEmpty());
    EXPECT_TRUE(g.screens().up()) << "the advert itself goes up at once";
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre("31: started Break", "31: show failed Break NOT_READY", "31: show failed Elsewhere NOT_READY"));
}

TEST(HouseAdverts, ALoadBeforeAnyInitialiseFailsAndOneWhileStartingGoesAhead) {
    HouseGame g;
    g.scene("Empty", "[]");
    World& world = g.start("Empty");
    Ear ear(world.time());
    g.house->load("Early", ear);
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre("1: load failed Early NOT_INITIALIZED"));
    g.house->initialize("5830417", false, ear);
    g.house->load("Break", ear);
    g.runSeconds(0.6);
    // The last two calls are made after frame 1. The initialisation is answered in frame 2 and the
    // load in frame 1 + 30 = 31: its half second runs from the call to load(), not from the end of
    // the initialisation.
    EXPECT_THAT(ear.heard, ElementsAre("1: load failed Early NOT_INITIALIZED", "2: initialized", "31: loaded Break"));
}

/// The game with the advert loaded: the house network started, the behaviours' one load done.
class ShownAdvert : public ::testing::Test {
protected:
    explicit ShownAdvert(AdvertisingChoice choice = {}) : g(std::move(choice)) {
        g.scene("Loading", advertScene());
        g.start("Loading");
        // Long enough for the initialisation and the half-second load, so a ShowAd() in the test
        // body finds an advert ready.
        g.runSeconds(1);
        ads = &g.behaviourOn<MyInterstitAds>("Ads");
    }
    HouseGame g;
    MyInterstitAds* ads = nullptr;
};

TEST_F(ShownAdvert, TheAdvertCoversTheStillGameAndTheCloseButtonComesAfterItsCountdown) {
    World& world = g.world();
    const double gameTime = world.time().now;
    ads->ShowAd();
    EXPECT_TRUE(g.screens().up());
    EXPECT_THAT(g.screenTexts(), Contains("3"));
    EXPECT_FALSE(g.closeShows());
    // The probes sit in the middle of each second, away from the moments the number changes, so
    // rounding in the frame times cannot tip them. At 0.5 s there are 2.5 s left and the screen
    // says 3: the number is rounded up.
    const std::pair<double, const char*> countdown[] = {{0.5, "3"}, {1.5, "2"}, {2.5, "1"}};
    double shown = 0;
    for (const auto& [at, left] : countdown) {
        // runSeconds() takes a length, not a moment, so the loop runs the difference to the last
        // probe: 0.5 s, then 1 s, then 1 s.
        g.runSeconds(at - shown);
        shown = at;
        EXPECT_THAT(g.screenTexts(), Contains(left)) << at;
        EXPECT_FALSE(g.closeShows()) << at;
    }
    world.keys().tap("escape");
    g.runFrames(1);
    EXPECT_TRUE(g.screens().up()) << "the back key waits for the close button";
    // The frame for the back key has used up 1/60 s, so the rest of the half second brings the
    // total to 2.5 + 0.5 = 3 s.
    g.runSeconds(0.5 - 1.0 / 60);
    EXPECT_TRUE(g.closeShows()) << "three seconds in";
    EXPECT_THAT(g.screenTexts(), Not(Contains("1")));
    // The times are compared exactly because the clock must not have moved at all, not even in the
    // frame with the back key.
    EXPECT_EQ(world.time().now, gameTime) << "no game time passed under the advert";
    EXPECT_EQ(g.answers(), (std::vector<std::string>{"initializationComplete", "loaded", "showStarted"}));
}

TEST_F(ShownAdvert, TheCloseButtonAndTheBackKeyBothEndTheShowAndTheGameGoesOnWithAnOrdinaryFrame) {
    const std::function<void(HouseGame&)> closers[] = {
        [](HouseGame& h) { h.clickOnScreen("Close"); },
        [](HouseGame& h) {
            h.world().keys().tap("escape");
            h.runFrames(1);
        },
    };
    // Each way of closing gets a game of its own, because an advert is used up once it has been
    // shown.
    for (const auto& close : closers) {
        HouseGame h;
        h.scene("Loading", advertScene());
        h.start("Loading");
        h.runSeconds(1);
        h.behaviourOn<MyInterstitAds>("Ads").ShowAd();
        h.runSeconds(3);
        // Taken after the three seconds under the advert. The check below then shows that the
        // first frame after closing moves the clock by one step of 1/60 s and does not catch up on
        // the time the advert was up.
        const double gameTime = h.world().time().now;
        close(h);
        EXPECT_FALSE(h.screens().up());
        EXPECT_EQ(h.answers().back(), "showStarted") << "completed comes in the next frame";
        h.runFrames(1);
        EXPECT_FLOAT_EQ(static_cast<float>(h.world().time().now - gameTime), 1.0f / 60);
        EXPECT_EQ(h.answers().back(), "showCompleted");
        EXPECT_EQ(h.events("ads").back()["args"], Json::array({"Interstitial_Android", "COMPLETED"}));
    }
}

TEST_F(ShownAdvert, PressingTheAdvertAnswersClickedOnceAndOpensNothing) {
    ads->ShowAd();
    g.runFrames(1);
    g.clickOnScreen("Advert");
    g.clickOnScreen("Advert");
    EXPECT_TRUE(g.screens().up()) << "the advert stays up";
    EXPECT_EQ(g.answers(), (std::vector<std::string>{"initializationComplete", "loaded", "showStarted", "clicked"}));
    EXPECT_THAT(g.events("url"), IsEmpty());
}

TEST_F(ShownAdvert, ASecondShowAdReachesOnlyTheShowFailureLineAndLoadsNothing) {
    ads->ShowAd();
    g.runSeconds(3);
    g.clickOnScreen("Close");
    g.runFrames(1);
    // The log also holds the lines of the start-up and the first show, so its length is kept and
    // the comparison begins after it. This counts on new lines being added at the end.
    const size_t linesBefore = g.logLines().size();
    ads->ShowAd();
    EXPECT_FALSE(g.screens().up());
    g.runSeconds(1);
    EXPECT_EQ(std::vector<std::string>(g.logLines().begin() + static_cast<long>(linesBefore), g.logLines().end()),
              (std::vector<std::string>{"Showing Ad: Interstitial_Android",
                                        "Error showing Ad Unit Interstitial_Android: NOT_READY - no advert is loaded for this placement"}));
    int loads = 0;
    // The comparison adds 1 or 0. The one load counted is the one made at start-up; neither the
    // end of the first show nor the failed second one asks for another.
    for (const Json& e : g.events("ads")) loads += e["op"] == "load";
    EXPECT_EQ(loads, 1);
}

TEST(HouseAdverts, TestModeFromTheGameOrTheCommandLineMarksTheAdvert) {
    struct Case {
        const char* settings;  // of MyAdInit
        bool forced;           // --ads-test-mode
        bool marked;
    };
    const Case cases[] = {{"", false, false}, {R"(, "_testMode": true)", false, true}, {"", true, true}};
    for (const Case& c : cases) {
        AdvertisingChoice choice;
        choice.testMode = c.forced;
        HouseGame g(choice);
        g.scene("Loading", advertScene(c.settings));
        g.start("Loading");
        g.runSeconds(1);
        g.behaviourOn<MyInterstitAds>("Ads").ShowAd();
        const std::vector<std::string> texts = g.screenTexts();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "TEST AD") != texts.end(), c.marked) << c.settings << c.forced;
        // The third `ads` event is the initialize() call, and its second argument is the test mode
        // the game passed. In the forced case it is false although the advert is marked, because
        // the command line's wish is not written into the game's call.
        EXPECT_EQ(g.events("ads")[2]["args"][1], c.settings[0] != '\0') << "the trace keeps what the game asked for";
    }
}

TEST(HouseAdverts, EachLoadServesTheNextHouseAdvertFromTheFirstTheChoiceNames) {
    // Two house adverts take turns, so 2 names the same first advert as 0: 2 % 2 = 0, the shooter.
    for (uint64_t first : {0u, 1u, 2u}) {
        AdvertisingChoice choice;
        choice.firstAdvert = first;
        HouseGame g(choice);
        g.scene("Empty", "[]");
        Ear ear(g.start("Empty").time());
        g.house->initialize("5830417", false, ear);
        g.house->load("A", ear);
        g.house->load("B", ear);
        g.runSeconds(0.6);
        const Json loaded = g.house->state()["loaded"];
        const char* firstName = first % 2 == 0 ? "shooter" : "crossing";
        const char* secondName = first % 2 == 0 ? "crossing" : "shooter";
        EXPECT_EQ(loaded, (Json{{"A", firstName}, {"B", secondName}})) << first;
        g.house->show("B", ear);
        const std::vector<std::string> texts = g.screenTexts();
        // B was loaded second. With first = 0 it holds the crossing advert and shows HOP THE
        // RIVER!, with first = 1 it holds the shooter and shows HOLD THE LINE!.
        EXPECT_THAT(texts, Contains(first % 2 == 0 ? "HOP THE RIVER!" : "HOLD THE LINE!"));
    }
}

TEST(HouseAdverts, TheStateSaysWhatTheNetworkIsDoing) {
    HouseGame g;
    g.scene("Empty", "[]");
    Ear ear(g.start("Empty").time());
    auto state = [&] { return g.world().services().state(); };
    EXPECT_EQ(state()["ads"], (Json{{"provider", "house"}, {"initialized", false}, {"testMode", false},
                                    {"loading", Json::array()}, {"loaded", Json::object()}, {"showing", nullptr}}));
    g.house->initialize("5830417", true, ear);
    g.house->load("Break", ear);
    // One frame ends the initialisation but not the load, which is why Break is still listed under
    // loading.
    g.runFrames(1);
    EXPECT_EQ(state()["ads"]["initialized"], true);
    EXPECT_EQ(state()["ads"]["testMode"], true);
    EXPECT_EQ(state()["ads"]["loading"], Json::array({"Break"}));
    g.runSeconds(0.5);
    EXPECT_EQ(state()["ads"]["loaded"], (Json{{"Break", "shooter"}}));
    g.house->show("Break", ear);
    EXPECT_EQ(state()["ads"]["showing"], (Json{{"placement", "Break"}, {"advert", "shooter"}, {"closable", false}}));
    EXPECT_EQ(state()["screens"], Json::array({"advert"}));
    g.runSeconds(3);
    EXPECT_EQ(state()["ads"]["showing"]["closable"], true);
}

TEST(HouseAdverts, ReplacingTheNetworkWhileAnAdvertShowsTakesTheAdvertDown) {
    HouseGame g;
    g.scene("Empty", "[]");
    Ear ear(g.start("Empty").time());
    g.house->initialize("5830417", false, ear);
    g.house->load("Break", ear);
    g.runSeconds(0.6);
    g.house->show("Break", ear);
    ASSERT_TRUE(g.screens().up());
    // No frame has run since show(), so the answer that the advert started is still waiting when
    // the network is replaced. It must go with the old network; the two frames below would
    // otherwise deliver it.
    g.world().services().use(AdvertisingChoice::none());
    EXPECT_FALSE(g.screens().up());
    g.runFrames(2);
    EXPECT_THAT(ear.heard, Not(Contains(::testing::HasSubstr("started"))));
}

TEST(AdsOption, ReadsTheProviderAndTheFaultListAndRefusesWhatIsMalformed) {
    struct Good {
        const char* text;
        AdvertisingProvider provider;
        std::optional<AdvertFault> init, load, show;
    };
    // A fault list without a provider means the house network, and the faults may come in any
    // order. The message starts after the first colon, so it can hold further colons, as in
    // NO_FILL:none: today; a comma ends the item.
    const Good goods[] = {
        {"house", AdvertisingProvider::House, {}, {}, {}},
        {"none", AdvertisingProvider::None, {}, {}, {}},
        {"fail-init=INTERNAL_ERROR:service down", AdvertisingProvider::House,
         AdvertFault{AdvertError::InternalError, "service down"}, {}, {}},
        {"house,fail-load=NO_FILL:none: today,fail-show=NOT_READY:later", AdvertisingProvider::House, {},
         AdvertFault{AdvertError::NoFill, "none: today"}, AdvertFault{AdvertError::NotReady, "later"}},
        {"fail-show=TIMEOUT:slow,fail-init=UNKNOWN:?", AdvertisingProvider::House, AdvertFault{AdvertError::Unknown, "?"},
         {}, AdvertFault{AdvertError::Timeout, "slow"}},
    };
    for (const Good& c : goods) {
        std::string error;
        const std::optional<AdvertisingChoice> choice = advertisingChoiceNamed(c.text, error);
        // An ASSERT, because the checks below look into the optional and must not run on an empty
        // one.
        ASSERT_TRUE(choice) << c.text << ": " << error;
        EXPECT_EQ(choice->provider, c.provider) << c.text;
        EXPECT_EQ(choice->failInit, c.init) << c.text;
        EXPECT_EQ(choice->failLoad, c.load) << c.text;
        EXPECT_EQ(choice->failShow, c.show) << c.text;
    }
    struct Bad {
        const char* text;
        const char* error;
    };
    // Error kinds are matched with their case, so no_fill is refused. An empty text and an empty
    // item after the last comma get different messages, and a kind without a message is refused
    // with or without its colon.
    const Bad bads[] = {
        {"", "no provider given"},
        {"banner", "'banner' is neither a provider (house, none) nor a fault (fail-init=, fail-load=, fail-show=)"},
        {"none,fail-load=NO_FILL:x", "'none' goes alone: a device without a network has no faults"},
        {"fail-load=no_fill:x", "'no_fill' in 'fail-load=no_fill:x' is no error kind (one of: UNKNOWN, INTERNAL_ERROR, "
                                "INVALID_ARGUMENT, NOT_INITIALIZED, NOT_SUPPORTED, NO_FILL, NOT_READY, TIMEOUT)"},
        {"fail-load=NO_FILL", "'fail-load=NO_FILL' needs KIND:MESSAGE, e.g. fail-load=NO_FILL:no adverts today"},
        {"fail-load=NO_FILL:", "'fail-load=NO_FILL:' needs KIND:MESSAGE, e.g. fail-load=NO_FILL:no adverts today"},
        {"fail-init", "'fail-init' needs KIND:MESSAGE, e.g. fail-init=NO_FILL:no adverts today"},
        {"fail-init=TIMEOUT:a,fail-init=TIMEOUT:b", "fail-init is given twice"},
        {"fail-show=TIMEOUT:slow,", "an empty item in the list"},
        {"fail-crash=TIMEOUT:x", "'fail-crash=TIMEOUT:x' is neither a provider (house, none) nor a fault (fail-init=, fail-load=, fail-show=)"},
    };
    for (const Bad& c : bads) {
        std::string error;
        EXPECT_FALSE(advertisingChoiceNamed(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(AdsOption, TheCommandLineDefaultsToTheHouseNetworkAndTestModeGoesWithAnyProvider) {
    EXPECT_EQ(parseCommandLine({}).ads, AdvertisingChoice{});
    EXPECT_EQ(parseCommandLine({}).ads.provider, AdvertisingProvider::House);
    // Both orders are tried because advertisingChoiceNamed() yields a whole new choice, which must
    // not wipe out a test mode that was set before it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--ads-test-mode", "--ads", "fail-load=NO_FILL:x"},
                                                 std::vector<std::string>{"--ads", "fail-load=NO_FILL:x", "--ads-test-mode"}}) {
        const AdvertisingChoice ads = parseCommandLine(args).ads;
        EXPECT_TRUE(ads.testMode);
        EXPECT_EQ(ads.failLoad, (AdvertFault{AdvertError::NoFill, "x"}));
    }
    EXPECT_THROW(parseCommandLine({"--ads", "fail-load=NO_FILL"}), UsageError);
}

}  // namespace
}  // namespace hop::test
