// The advertising and game-services ports through the scripted providers and the providers of
// an unsupported device: answers come in a later frame and never inside the call, in the order
// a test has set, and every call and answer reaches the trace.

#include "tests/services/ServicesFixture.h"

#include "platform/Describe.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <functional>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// "frame: what" as the Ear writes it.
std::string at(uint64_t frame, const std::string& what) { return std::to_string(frame) + ": " + what; }

// Gives a test a game that is already two frames into an empty scene, so expectations are counted
// from `sg.frame()`. `sg` has to stay declared before `ear`, because the ear is built from the
// clock of that game's world. The ear takes this reference before SetUp starts the scene, so the
// tests also rely on the clock staying the same object across the start.
class ScriptedPorts : public ::testing::Test {
protected:
    void SetUp() override {
        sg.scene("Empty", "[]");
        sg.start("Empty");
        sg.runFrames(2);
    }
    ServicesGame sg;
    Ear ear{sg.world().time()};
};

// Runs each kind of call in a game of its own, so that no earlier answer or delay reaches the next
// case. With a delay of 3, a call made in frame 10 must leave the ear empty through frame 12 and
// be heard in frame 13.
TEST_F(ScriptedPorts, AnswersArriveAtTheStartOfALaterFrameNeverInsideTheCall) {
    struct Case {
        const char* what;
        std::function<void(ServicesGame&, Ear&)> call;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"initialise", [](ServicesGame& g, Ear& e) { g.ads->initialize("1234567", false, e); }, {"initialized"}},
        {"load", [](ServicesGame& g, Ear& e) { g.ads->load("Break", e); }, {"loaded Break"}},
        {"show", [](ServicesGame& g, Ear& e) { g.ads->show("Break", e); }, {"started Break", "completed Break COMPLETED"}},
        {"sign in", [](ServicesGame& g, Ear& e) { g.gameServices->authenticate(e); }, {"signed in success"}},
        {"report", [](ServicesGame& g, Ear& e) { g.gameServices->reportScore(10, "board", e); }, {"reported"}},
    };
    // A delay of 1 makes the first wait below zero frames long, so the answer must come in the
    // very next frame; a delay of 3 leaves two silent frames to check.
    for (int delay : {1, 3}) {
        for (const Case& c : cases) {
            ServicesGame g;
            g.scene("Empty", "[]");
            g.start("Empty");
            g.runFrames(2);
            g.ads->answerAfterFrames = delay;
            g.gameServices->answerAfterFrames = delay;
            Ear e(g.world().time());
            c.call(g, e);
            EXPECT_THAT(e.heard, IsEmpty()) << c.what << ": answered inside the call";
            const uint64_t calledIn = g.frame();
            g.runFrames(delay - 1);
            EXPECT_THAT(e.heard, IsEmpty()) << c.what << " after " << delay;
            g.runFrames(1);
            std::vector<std::string> expected;
            // A show has two answers, and both are expected under the same frame number: the delay
            // counts for the call, not for each callback.
            for (const std::string& a : c.answers) expected.push_back(at(calledIn + delay, a));
            EXPECT_EQ(e.heard, expected) << c.what << " after " << delay;
            // Three more frames would bring out an answer that is delivered again.
            g.runFrames(3);
            EXPECT_EQ(e.heard, expected) << c.what << ": answered once";
        }
    }
}

/// Shows the advert as soon as it has loaded, from inside the load answer.
struct ShowOnLoad : AdvertLoadListener {
    ShowOnLoad(Advertising& ads, Ear& ear) : ads(ads), ear(ear) {}
    void onAdvertLoaded(std::string_view placement) override {
        ear.onAdvertLoaded(placement);
        ads.show(placement, ear);
    }
    // A failed load writes nothing to the ear, so the test below would fail for lack of its
    // "loaded" line.
    void onAdvertLoadFailed(std::string_view, AdvertError, std::string_view) override {}
    Advertising& ads;
    Ear& ear;
};

// The show is asked for while the load answer is being delivered, in frame n + 1, and has to wait
// for frame n + 2. A delivery that also took in answers queued during it would put all three lines
// in frame n + 1.
TEST_F(ScriptedPorts, ACallMadeFromAnAnswerIsAnsweredInTheFrameAfter) {
    ShowOnLoad listener(*sg.ads, ear);
    sg.ads->load("Break", listener);
    const uint64_t calledIn = sg.frame();
    sg.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(at(calledIn + 1, "loaded Break")));
    sg.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(at(calledIn + 1, "loaded Break"), at(calledIn + 2, "started Break"),
                                       at(calledIn + 2, "completed Break COMPLETED")));
}

// A time scale of 0 stops game time, but frames still count up, and answers are due by frame.
// Sign-in is asked for first here and the load first in the next test; both times the answers
// follow the order of the calls, across the two providers.
TEST_F(ScriptedPorts, AnswersKeepComingWhileTheGameIsPaused) {
    sg.world().setTimeScale(0);
    sg.gameServices->authenticate(ear);
    sg.ads->load("Break", ear);
    sg.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(at(sg.frame(), "signed in success"), at(sg.frame(), "loaded Break")));
}

// The three lists advance separately, one entry per call of their own kind. Loads get success,
// then NO_FILL, and the third finds no new entry, so NO_FILL repeats; the single `false` serves
// all three reports.
TEST_F(ScriptedPorts, EachKindOfCallTakesItsAnswersInOrderAndTheLastOneStays) {
    sg.ads->loadAnswers = {ScriptedAdvertising::Answer::success(),
                           ScriptedAdvertising::Answer::failure(AdvertError::NoFill, "no advert")};
    sg.gameServices->signInAnswers = {SignInStatus::Cancelled, SignInStatus::NetworkError};
    sg.gameServices->reportAnswers = {false};
    for (int round = 0; round < 3; ++round) {
        sg.ads->load("Break", ear);
        sg.gameServices->authenticate(ear);
        sg.gameServices->reportScore(round, "board", ear);
        sg.runFrames(1);
    }
    // The three rounds are answered one frame apart, so the first was heard in f - 2, the second
    // in f - 1 and the third in f.
    const uint64_t f = sg.frame();
    EXPECT_THAT(ear.heard, ElementsAre(at(f - 2, "loaded Break"), at(f - 2, "signed in cancelled"), at(f - 2, "not reported"),
                                       at(f - 1, "load failed Break NO_FILL"), at(f - 1, "signed in network-error"),
                                       at(f - 1, "not reported"), at(f, "load failed Break NO_FILL"),
                                       at(f, "signed in network-error"), at(f, "not reported")));
}

// The `true` in the first answer adds the click, which is heard between the start and the
// completion. A failed show gives one line and no start.
TEST_F(ScriptedPorts, AShowThatSucceedsStartsIsPerhapsClickedAndCompletesInOneFrame) {
    sg.ads->showAnswers = {ScriptedAdvertising::Answer::success(AdvertCompletion::Skipped, true),
                           ScriptedAdvertising::Answer::failure(AdvertError::NotReady, "nothing loaded")};
    sg.ads->show("Break", ear);
    sg.runFrames(1);
    const uint64_t f = sg.frame();
    sg.ads->show("Break", ear);
    sg.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(at(f, "started Break"), at(f, "clicked Break"), at(f, "completed Break SKIPPED"),
                                       at(f + 1, "show failed Break NOT_READY")));
}

// Asks twice: right after the call, when neither case may count as initialised, and after the
// answer. The failing case shows that an answer alone is not enough; it has to be the completion.
TEST_F(ScriptedPorts, TheNetworkCountsAsInitialisedOnlyOnceItsCompletionHasArrived) {
    struct Case {
        const char* what;
        ScriptedAdvertising::Answer answer;
        bool initialised;
    };
    const Case cases[] = {
        {"completes", ScriptedAdvertising::Answer::success(), true},
        {"fails", ScriptedAdvertising::Answer::failure(AdvertError::InternalError, "down"), false},
    };
    for (const Case& c : cases) {
        ServicesGame g;
        g.scene("Empty", "[]");
        g.start("Empty");
        g.ads->initializeAnswers = {c.answer};
        Ear e(g.world().time());
        g.ads->initialize("1234567", true, e);
        EXPECT_FALSE(g.ads->initialized()) << c.what;
        g.runFrames(1);
        EXPECT_EQ(g.ads->initialized(), c.initialised) << c.what;
    }
}

TEST_F(ScriptedPorts, EveryCallAndEveryAnswerIsTracedWithItsArguments) {
    sg.ads->showAnswers = {ScriptedAdvertising::Answer::failure(AdvertError::NotReady, "nothing loaded")};
    sg.gameServices->reportAnswers = {false};
    const uint64_t f = sg.frame();
    // This call returns its result at once, so its trace entry carries an "answer" key and no
    // later event follows it.
    sg.ads->supported();
    sg.ads->initialize("1234567", true, ear);
    sg.ads->show("Break", ear);
    sg.gameServices->setDebugLogging(true);
    sg.gameServices->activate();
    sg.gameServices->authenticate(ear);
    sg.gameServices->reportScore(-7, "board", ear);
    sg.gameServices->showLeaderboard();
    sg.runFrames(1);

    auto lines = [](const std::vector<Json>& events) {
        std::vector<Json> out;
        // Taken by value, because the keys are erased from the copy while the events passed in are
        // const. What is left must match exactly, so an unexpected extra key fails the comparison
        // too.
        for (Json e : events) {
            e.erase("t");
            e.erase("rt");
            e.erase("ev");
            out.push_back(e);
        }
        return out;
    };
    // Calls without arguments need `Json::array()` here, since empty braces would not make an
    // empty array. The failure's message is checked in this list because the ear leaves it out for
    // a failed show.
    const std::vector<Json> ads = {
        {{"f", f}, {"op", "supported"}, {"args", Json::array()}, {"answer", true}},
        {{"f", f}, {"op", "initialize"}, {"args", {"1234567", true}}},
        {{"f", f}, {"op", "show"}, {"args", {"Break"}}},
        {{"f", f + 1}, {"op", "initializationComplete"}, {"args", Json::array()}},
        {{"f", f + 1}, {"op", "showFailed"}, {"args", {"Break", "NOT_READY", "nothing loaded"}}},
    };
    const std::vector<Json> services = {
        {{"f", f}, {"op", "setDebugLogging"}, {"args", {true}}},
        {{"f", f}, {"op", "activate"}, {"args", Json::array()}},
        {{"f", f}, {"op", "authenticate"}, {"args", Json::array()}},
        {{"f", f}, {"op", "reportScore"}, {"args", {-7, "board"}}},
        {{"f", f}, {"op", "showLeaderboard"}, {"args", Json::array()}},
        {{"f", f + 1}, {"op", "signInFinished"}, {"args", {"success"}}},
        {{"f", f + 1}, {"op", "scoreReported"}, {"args", {false}}},
    };
    // The two services are compared as separate lists, so the order is checked within each one but
    // not between them.
    EXPECT_EQ(lines(sg.events("ads")), ads);
    EXPECT_EQ(lines(sg.events("gameservices")), services);
}

/// A load listener that is a behaviour of a scene object.
struct LoadEar : Behaviour, AdvertLoadListener {
    // Static, so the count can still be read once the behaviour has been destroyed. It outlives a
    // game as well, which is why the test sets it back to 0 for each case.
    static inline int heard = 0;
    void onAdvertLoaded(std::string_view) override { ++heard; }
    void onAdvertLoadFailed(std::string_view, AdvertError, std::string_view) override { ++heard; }
    static void describe(Describe<LoadEar>& d) { d.name("LoadEar"); }
};

TEST(ServiceListeners, ABehaviourWhoseObjectIsGoneHearsNothing) {
    for (bool destroyed : {false, true}) {
        ServicesGame g;
        // The scene names this type in its components, so it is registered before the scene
        // starts.
        g.registry().add<LoadEar>();
        g.scene("Stage", R"([{"name": "Listener", "components": [{"type": "LoadEar"}]}])");
        World& world = g.start("Stage");
        LoadEar::heard = 0;
        SceneObject* listener = world.findByName("Listener");
        g.ads->load("Break", *listener->get<LoadEar>());
        // Destroyed after the call and before its answer is due, so the provider already holds a
        // listener that is about to go.
        if (destroyed) world.destroy(*listener);
        g.runFrames(2);
        EXPECT_EQ(LoadEar::heard, destroyed ? 0 : 1) << "destroyed " << destroyed;
        // The load call is one event and the answer that is heard is the second; without a
        // listener only the call remains.
        EXPECT_EQ(g.events("ads").size(), destroyed ? 1u : 2u) << "an answer nobody hears is not traced";
    }
}

// Only the advertising provider is replaced. The sign-in, owed by the untouched game services,
// still arrives in the first of the two frames, which shows that frames did deliver answers while
// the load stayed unanswered.
TEST_F(ScriptedPorts, ReplacingANetworkDropsTheAnswersItStillOwed) {
    sg.ads->load("Break", ear);
    sg.gameServices->authenticate(ear);
    // `sg.ads` is not updated by this and still holds the address of the replaced provider, so
    // from here on the test goes through `replacement`.
    ScriptedAdvertising& replacement = sg.world().services().useAdvertising<ScriptedAdvertising>();
    sg.runFrames(2);
    EXPECT_THAT(ear.heard, ElementsAre(at(sg.frame() - 1, "signed in success")));
    // The new network does not take over the load that was asked of the old one.
    EXPECT_THAT(replacement.calls, IsEmpty());
}

// Five of the eight calls below take a listener and must each be answered once, in call order. The
// other three, setDebugLogging, activate and showLeaderboard, have no answer to wait for.
TEST(UnsupportedDevice, SaysNoAndAnswersEveryCallThatHasAnAnswerWithNotSupportedAFrameLater) {
    SceneFixture game;  // the providers a run starts with
    game.scene("Empty", "[]");
    World& world = game.start("Empty");
    game.runFrames(1);
    Ear ear(world.time());
    Advertising& ads = world.advertising();
    GameServices& services = world.gameServices();
    EXPECT_FALSE(ads.supported());
    EXPECT_FALSE(ads.initialized());
    ads.initialize("1234567", false, ear);
    ads.load("Break", ear);
    ads.show("Break", ear);
    services.setDebugLogging(true);
    services.activate();
    services.authenticate(ear);
    services.reportScore(100, "board", ear);
    services.showLeaderboard();
    EXPECT_THAT(ear.heard, IsEmpty());
    game.runFrames(1);
    const uint64_t f = world.time().frame;
    EXPECT_THAT(ear.heard,
                ElementsAre(at(f, "initialization failed NOT_SUPPORTED adverts are not supported on this device"),
                            at(f, "load failed Break NOT_SUPPORTED"), at(f, "show failed Break NOT_SUPPORTED"),
                            at(f, "signed in not-supported"), at(f, "not reported")));
    // Five further frames must leave the count at 5, so a refusal is not repeated.
    game.runFrames(5);
    EXPECT_EQ(ear.heard.size(), 5u);
    EXPECT_FALSE(ads.initialized());
}

}  // namespace
}  // namespace hop::test
