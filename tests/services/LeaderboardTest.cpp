// The leaderboard behaviour against the scripted game services: it starts the service when it
// wakes, signs in a second after it starts, reports scores only while signed in and opens the
// leaderboard screen, or signs in instead.

#include "tests/services/ServicesFixture.h"

#include "services/Nw_Googldrbrd.h"

#include <cstdint>
#include <limits>

namespace hop::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Both the tag and the component matter: the tests find the object by the one and the behaviour by
// the other.
constexpr const char* kBoardScene = R"([{"name": "Board", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]}])";

class Leaderboard : public ::testing::Test {
protected:
    /// Starts a scene with the leaderboard object; frames are a quarter of a second.
    Nw_Googldrbrd& start() {
        sg.scene("Stage", kBoardScene);
        World& world = sg.start("Stage");
        return *world.findFirstByTag("MyLBObj")->get<Nw_Googldrbrd>();
    }
    ServicesGame sg;
};

TEST_F(Leaderboard, WakingStartsTheServiceAndTheSignInGoesOutOneSecondAfterTheStart) {
    Nw_Googldrbrd& board = start();
    // No frame has run yet, so these two calls come from waking, with the debug logging switched
    // on ahead of the activation.
    EXPECT_THAT(sg.gameServices->calls, ElementsAre(ServiceCall{"setDebugLogging", {true}}, ServiceCall{"activate", Json::array()}));
    sg.runFrames(8);
    std::vector<double> signIns;
    // The recorded calls are compared without a time, so the moment is read from the trace. With
    // steps of a quarter second, 0.25 + 1 = 1.25 has no rounding and can be compared exactly.
    for (const Json& e : sg.events("gameservices"))
        if (e["op"] == "authenticate") signIns.push_back(e["t"].get<double>());
    EXPECT_THAT(signIns, ElementsAre(1.25)) << "its start step runs in the first frame, at 0.25 s";
    EXPECT_TRUE(board.isConncted);
    EXPECT_THAT(sg.logLines(), IsEmpty());
}

TEST_F(Leaderboard, StaysAcrossSceneLoads) {
    sg.scene("Title", "[]");
    start();
    // The scene is left before the sign-in has gone out, so the one sign-in counted below has to
    // come from an object that outlived the load.
    sg.world().loadScene("Title");
    sg.runFrames(8);
    ASSERT_EQ(sg.world().sceneName(), "Title");
    EXPECT_NE(sg.world().findFirstByTag("MyLBObj"), nullptr);
    EXPECT_EQ(ServicesGame::count(sg.gameServices->calls, "authenticate"), 1);
}

TEST_F(Leaderboard, OnlyASuccessfulSignInCountsAsSignedIn) {
    struct Case {
        SignInStatus status;
        bool signedIn;
    };
    const Case cases[] = {
        {SignInStatus::Success, true},        {SignInStatus::InternalError, false}, {SignInStatus::Cancelled, false},
        {SignInStatus::NetworkError, false},  {SignInStatus::NotSupported, false},
    };
    for (const Case& c : cases) {
        ServicesGame g;
        g.gameServices->signInAnswers = {c.status};
        g.scene("Stage", kBoardScene);
        World& world = g.start("Stage");
        // Six frames are 1.5 s: the sign-in goes out in the fifth, at 1.25 s, and its answer is in
        // by the sixth.
        g.runFrames(6);
        EXPECT_EQ(world.findFirstByTag("MyLBObj")->get<Nw_Googldrbrd>()->isConncted, c.signedIn) << statusName(c.status);
        EXPECT_THAT(g.logLines(), IsEmpty()) << "a sign-in logs nothing";
    }
}

TEST_F(Leaderboard, ReportsAScoreWidenedWithItsSignOnlyWhileSignedInAndLogsTheOutcome) {
    struct Case {
        const char* what;
        SignInStatus signIn;
        int32_t score;
        bool reachesBoard;
        std::vector<ServiceCall> reports;
        std::vector<std::string> log;
    };
    // The score is widened from 32 to 64 bits. Its lowest value must arrive as -2147483648;
    // widened without its sign it would be 2147483648.
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {"signed in", SignInStatus::Success, 1234, true, {{"reportScore", {1234, "CgkIq9f3yMIcEAIQAQ"}}}, {"scre reported"}},
        {"the report fails", SignInStatus::Success, 1234, false, {{"reportScore", {1234, "CgkIq9f3yMIcEAIQAQ"}}},
         {"scre NOT reported"}},
        {"a negative score", SignInStatus::Success, -5, true, {{"reportScore", {-5, "CgkIq9f3yMIcEAIQAQ"}}}, {"scre reported"}},
        {"the lowest score", SignInStatus::Success, lowest, true,
         {{"reportScore", {int64_t{-2147483648LL}, "CgkIq9f3yMIcEAIQAQ"}}}, {"scre reported"}},
        {"signed out", SignInStatus::Cancelled, 1234, true, {}, {}},
    };
    for (const Case& c : cases) {
        ServicesGame g;
        g.gameServices->signInAnswers = {c.signIn};
        g.gameServices->reportAnswers = {c.reachesBoard};
        g.scene("Stage", kBoardScene);
        World& world = g.start("Stage");
        g.runFrames(6);
        world.findFirstByTag("MyLBObj")->get<Nw_Googldrbrd>()->ReportScre(c.score, "CgkIq9f3yMIcEAIQAQ");
        std::vector<ServiceCall> reports;
        // The list also holds the start-up calls and the sign-in, so the reports are picked out
        // before comparing.
        for (const ServiceCall& call : g.gameServices->calls)
            if (call.op == "reportScore") reports.push_back(call);
        EXPECT_EQ(reports, c.reports) << c.what;
        EXPECT_THAT(g.logLines(), IsEmpty()) << c.what << ": the outcome comes in a later frame";
        g.runFrames(2);
        EXPECT_EQ(g.logLines(), c.log) << c.what;
    }
}

TEST_F(Leaderboard, AScoreReportedWhileTheSignInIsStillBeingAnsweredIsDropped) {
    // The sign-in goes out in frame 5 and its answer takes until about frame 13. The score is
    // reported after frame 6, between the two, and the 12 further frames run to 18, well past the
    // answer.
    sg.gameServices->answerAfterFrames = 8;  // two seconds
    Nw_Googldrbrd& board = start();
    sg.runFrames(6);  // the sign-in went out at 1.25 s
    ASSERT_EQ(ServicesGame::count(sg.gameServices->calls, "authenticate"), 1);
    board.ReportScre(300, "CgkIq9f3yMIcEAIQAQ");
    sg.runFrames(12);
    EXPECT_TRUE(board.isConncted);
    EXPECT_EQ(ServicesGame::count(sg.gameServices->calls, "reportScore"), 0) << "nothing is kept for later";
    EXPECT_THAT(sg.logLines(), IsEmpty());
}

TEST_F(Leaderboard, AskedForWhileSignedOutItSignsInAndOpensNothingEvenOnceTheSignInSucceeds) {
    // One answer is used for each sign-in, in this order: cancelled for the one the behaviour
    // makes by itself, success for the one ShowLederboard() makes.
    sg.gameServices->signInAnswers = {SignInStatus::Cancelled, SignInStatus::Success};
    Nw_Googldrbrd& board = start();
    sg.runFrames(6);  // the first sign-in was cancelled
    ASSERT_FALSE(board.isConncted);
    board.ShowLederboard();
    sg.runFrames(4);
    EXPECT_TRUE(board.isConncted);
    EXPECT_EQ(ServicesGame::count(sg.gameServices->calls, "authenticate"), 2);
    EXPECT_EQ(ServicesGame::count(sg.gameServices->calls, "showLeaderboard"), 0);
    // The same call takes the other path now that the behaviour is signed in: it opens the
    // leaderboard, and the count of sign-ins stays at two.
    board.ShowLederboard();
    EXPECT_EQ(sg.gameServices->calls.back(), (ServiceCall{"showLeaderboard", Json::array()}));
    EXPECT_EQ(ServicesGame::count(sg.gameServices->calls, "authenticate"), 2);
}

}  // namespace
}  // namespace hop::test
