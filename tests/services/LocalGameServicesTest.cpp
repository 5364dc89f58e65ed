// The local game services through the real frame loop, on a real database in a temporary
// folder: the name asked for once and remembered, the forced outcomes, score reports, the
// leaderboard screen, and the leaderboard behaviour's own rules played against them.

#include "tests/services/ServicesFixture.h"

#include "crossing/AppManager.h"
#include "crossing/UI_TextManager.h"
#include "engine/services/LocalGameServices.h"
#include "services/LeaderboardIds.h"
#include "services/Nw_Googldrbrd.h"

#include <sqlite3.h>

#include <limits>

namespace hop::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::string_view kBoard = LeaderboardIds::leaderboard_quibbetz_rank;
constexpr const char* kBoardScene = R"([{"name": "Board", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]}])";

/// Options of the local game services: a named player, a forced sign-in, failing reports.
LocalGameServicesOptions local(std::optional<std::string> player, std::optional<SignInStatus> signIn = std::nullopt,
                               bool failReports = false) {
    LocalGameServicesOptions options;
    options.player = std::move(player);
    options.signIn = signIn;
    options.failReports = failReports;
    return options;
}

/// A game on the local game services, at quarter-second frames, its database in the test's
/// folder; the clock moves a second with each score.
class LocalGame : public SceneFixture {
public:
    // use() runs in the constructor's body, after the members below have their first values. It
    // needs that order, because it reads the database path.
    explicit LocalGame(LocalGameServicesOptions options = {}) : SceneFixture({.step = 0.25f}) { use(std::move(options)); }

    /// Puts new local game services in place (a new run of the game on the same folder).
    LocalGameServices& use(LocalGameServicesOptions options) {
        // A path given by the test is kept. Otherwise later calls end up on the same file, which
        // is how a second use() finds what the first one stored.
        if (options.database.empty()) options.database = database;
        // This function and the clock capture this, so the game must stay where it is while the
        // services live. The clock goes up by one at each reading, so no two readings give the
        // same time.
        options.log = [this](const std::string& line) { world().log().write(line); };
        options.clock = [this] { return ++clock; };
        options.leaderboards = {{std::string(kBoard), "CROSSING"}};
        // services is set again with each call; a pointer or reference kept from an earlier call
        // refers to services that are no longer in place.
        services = &world().services().useGameServices<LocalGameServices>(world().services().screens(), std::move(options));
        return *services;
    }

    /// The screen that is up, or null.
    ServiceScreen* screen() { return world().services().screens().top(); }
    std::string screenName() { return screen() ? screen()->name() : "none"; }
    /// Types into the screen's text field, in the next frame.
    void type(const std::string& text) {
        world().services().screens().queueText(text);
        runFrames(1);
    }
    /// Presses and lets go of a button of the screen on top, through the touch path.
    void press(const std::string& button) {
        // ASSERT leaves just this helper, not the test that called it, so the test's own checks
        // still run after the failure.
        ASSERT_TRUE(screen()) << "no screen is up to press " << button << " on";
        tap(button);
    }
    /// The back key, for one frame.
    void back() {
        world().keys().tap("escape");
        runFrames(1);
    }
    /// Every text the screen on top shows, in order.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        if (ServiceScreen* s = screen())
            for (const ScreenText& t : s->texts) out.push_back(t.text);
        return out;
    }
    std::vector<std::string> serviceLog() {
        std::vector<std::string> out;
        // rfind() with position 0 matches at the start of the line alone, so a line that mentions
        // the prefix further on is not taken.
        for (const std::string& line : logLines())
            if (line.rfind("[gameservices] ", 0) == 0) out.push_back(line);
        return out;
    }
    /// The answers of one kind the trace holds, as their arguments.
    std::vector<Json> answers(const std::string& op) {
        std::vector<Json> out;
        for (const Json& e : events("gameservices"))
            if (e["op"] == op) out.push_back(e["args"]);
        return out;
    }
    // This opens the file a second time beside the services, so a check made through it sees what
    // was really stored and not what the services hold in memory.
    std::unique_ptr<LeaderboardStore> openStore() { return LeaderboardStore::open(database, {}); }

    std::filesystem::path database = folder.path() / "data" / "leaderboard.db";
    LocalGameServices* services = nullptr;
    int64_t clock = 1700000000;
};

// ----- Signing in -----

TEST(LocalGameServices, TheFirstSignInAsksForANameOnceAndRemembersIt) {
    LocalGame g;
    g.scene("Empty", "[]");
    g.start("Empty");
    Ear ear(g.world().time());
    g.services->authenticate(ear);
    EXPECT_EQ(g.screenName(), "name dialog");
    const double frozenAt = g.now();
    g.runFrames(4);
    EXPECT_EQ(g.now(), frozenAt) << "the game stands still behind the dialog";
    EXPECT_THAT(ear.heard, IsEmpty()) << "nothing is answered while the player is asked";

    g.press("SignInOk");  // no name yet: the dialog stays and says so
    EXPECT_EQ(g.screenName(), "name dialog");
    EXPECT_THAT(g.shown(), Contains("Type a name first"));
    // The blanks at both ends are cut off and the quotes inside are kept. The name has both kinds
    // of quote to show that it gets into the database and back unchanged.
    g.type("  O'Brien \"Ace\" ");
    g.press("SignInOk");
    // Pressing a button runs frames itself, so the frame number is read after the press; the
    // answer is due exactly one frame later.
    const uint64_t chosenIn = g.world().time().frame;
    EXPECT_EQ(g.screenName(), "none");
    EXPECT_THAT(ear.heard, IsEmpty()) << "answered in a later frame";
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(std::to_string(chosenIn + 1) + ": signed in success"));
    EXPECT_EQ(g.services->player(), "O'Brien \"Ace\"");
    EXPECT_EQ(g.openStore()->rememberedPlayer(), "O'Brien \"Ace\"");

    // The next run signs the remembered player in without asking.
    g.reset();
    // The new services have the file on disk to go by. No player is named in the options, so a
    // sign-in without a dialog has to come from the remembered name.
    g.use(local(std::nullopt));
    g.start("Empty");
    Ear again(g.world().time());
    g.services->authenticate(again);
    EXPECT_EQ(g.screenName(), "none");
    g.runFrames(1);
    EXPECT_THAT(again.heard, ElementsAre(Not(HasSubstr("cancelled"))));
    EXPECT_EQ(g.services->player(), "O'Brien \"Ace\"");
}

TEST(LocalGameServices, CancellingTheDialogIsTheCancelledStatusAndTheNextSignInAsksAgain) {
    for (const char* how : {"button", "back key"}) {
        LocalGame g;
        g.scene("Empty", "[]");
        g.start("Empty");
        Ear ear(g.world().time());
        g.services->authenticate(ear);
        // A name is typed before cancelling, so the checks below show that it is thrown away:
        // neither the player, the database nor the next dialog has it.
        g.type("Ann");
        if (std::string(how) == "button") {
            g.press("SignInCancel");
        } else {
            g.back();
        }
        g.runFrames(1);
        EXPECT_THAT(ear.heard, ElementsAre(HasSubstr("signed in cancelled"))) << how;
        EXPECT_EQ(g.services->player(), std::nullopt) << how;
        EXPECT_EQ(g.openStore()->rememberedPlayer(), std::nullopt) << how;
        g.services->authenticate(ear);
        EXPECT_EQ(g.screenName(), "name dialog") << how;
        EXPECT_THAT(g.shown(), Not(Contains("Ann"))) << "a new dialog starts empty";
    }
}

TEST(LocalGameServices, ANamedPlayerOrAForcedStatusSignsInWithoutAsking) {
    // A forced status wins over the named player: Ann with a forced cancel ends with no player. A
    // forced success without a name signs in as "Player".
    const struct {
        const char* what;
        LocalGameServicesOptions options;
        const char* status;
        std::optional<std::string> player;
    } cases[] = {
        {"--player", local("Ann"), "success", "Ann"},
        {"auth=success", local(std::nullopt, SignInStatus::Success), "success", "Player"},
        {"auth=success --player", local("Ann", SignInStatus::Success), "success", "Ann"},
        {"auth=cancelled", local("Ann", SignInStatus::Cancelled), "cancelled", std::nullopt},
        {"auth=internal-error", local(std::nullopt, SignInStatus::InternalError), "internal-error", std::nullopt},
        {"auth=network-error", local(std::nullopt, SignInStatus::NetworkError), "network-error", std::nullopt},
    };
    for (const auto& c : cases) {
        LocalGame g(c.options);
        g.scene("Empty", "[]");
        g.start("Empty");
        Ear ear(g.world().time());
        g.services->authenticate(ear);
        EXPECT_EQ(g.screenName(), "none") << c.what;
        EXPECT_THAT(ear.heard, IsEmpty()) << c.what;
        g.runFrames(1);
        EXPECT_THAT(ear.heard, ElementsAre(HasSubstr(std::string("signed in ") + c.status))) << c.what;
        EXPECT_EQ(g.services->player(), c.player) << c.what;
        // The state gives a JSON null, not an empty string, when nobody is signed in.
        EXPECT_EQ(g.services->state()["player"], c.player ? Json(*c.player) : Json()) << c.what;
    }
}

TEST(LocalGameServices, ADatabaseThatCannotBeOpenedIsAnInternalErrorWithALogLine) {
    LocalGame g;
    // The services already exist at this point, so the setup works because they do not open the
    // file until they are used.
    std::filesystem::create_directories(g.database);  // a folder where the file should be
    g.scene("Empty", "[]");
    g.start("Empty");
    Ear ear(g.world().time());
    g.services->authenticate(ear);
    EXPECT_EQ(g.screenName(), "none");
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(HasSubstr("signed in internal-error")));
    EXPECT_THAT(g.logLines(), Contains(HasSubstr("leaderboard: cannot open")));
}

// ----- Score reports -----

TEST(LocalGameServices, AReportIsStoredWithThePlayerAndAnsweredInALaterFrame) {
    LocalGame g(local("Ann"));
    g.scene("Empty", "[]");
    g.start("Empty");
    Ear ear(g.world().time());
    g.services->setDebugLogging(true);
    g.services->reportScore(10, kBoard, ear);  // nobody signed in yet
    g.services->authenticate(ear);
    g.runFrames(1);
    // Ann is signed in by now, and the three reports are made between the same two frames, so the
    // next frame brings three answers at once.
    for (int64_t score : {int64_t{120}, int64_t{-5}, int64_t{90}}) g.services->reportScore(score, kBoard, ear);
    EXPECT_THAT(ear.heard, ElementsAre(HasSubstr("not reported"), HasSubstr("signed in success")));
    g.runFrames(1);
    EXPECT_THAT(ear.heard, ElementsAre(HasSubstr("not reported"), HasSubstr("signed in success"), HasSubstr(": reported"),
                                       HasSubstr(": reported"), HasSubstr(": reported")));
    auto store = g.openStore();
    // The list has one row for a player, with the best score: of 120, -5 and 90 it shows 120. The
    // -5 was stored as well, as the log line below says, but does not get a row of its own.
    EXPECT_THAT(*store->topTen(kBoard), ElementsAre(LeaderboardEntry{1, "Ann", 120}));
    EXPECT_THAT(g.serviceLog(), Contains("[gameservices] score 10 on " + std::string(kBoard) + " not stored: nobody is signed in"));
    EXPECT_THAT(g.serviceLog(), Contains("[gameservices] score -5 on " + std::string(kBoard) + " stored for Ann"));
}

TEST(LocalGameServices, EveryReportFailsWhenToldToAndNothingIsStored) {
    LocalGame g(local("Ann", std::nullopt, true));
    g.scene("Empty", "[]");
    g.start("Empty");
    Ear ear(g.world().time());
    g.services->authenticate(ear);
    g.runFrames(1);
    g.services->reportScore(120, kBoard, ear);
    g.runFrames(1);
    // The option touches the reports alone: the sign-in succeeds, so the refusal does not come
    // from being signed out.
    EXPECT_THAT(ear.heard, ElementsAre(HasSubstr("signed in success"), HasSubstr("not reported")));
    EXPECT_THAT(*g.openStore()->topTen(kBoard), IsEmpty());
}

// ----- The leaderboard screen -----

TEST(LocalGameServices, TheScreenListsTheTopTenAndThePlayersOwnBestAndPlace) {
    LocalGame g(local("Kim"));
    {
        // The enclosing block closes this store before the game starts using the same file.
        auto store = g.openStore();
        int64_t score = 1000;
        // The score drops by 50 before each row is added: Ann gets 950, Ben 900, and so on down to
        // Jon with 500. Kim's 100 then makes place eleven.
        for (const char* name : {"Ann", "Ben", "Cat", "Dan", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon"})
            ASSERT_TRUE(store->addScore(name, kBoard, score -= 50));
        ASSERT_TRUE(store->addScore("Kim", kBoard, 100));
        ASSERT_TRUE(store->addScore("Lou", "another board", 7));
    }
    g.scene("Empty", "[]");
    g.start("Empty");
    Ear ear(g.world().time());
    g.services->authenticate(ear);
    g.runFrames(1);
    g.services->showLeaderboard();
    ASSERT_EQ(g.screenName(), "leaderboard");
    const std::vector<std::string> first = g.shown();
    EXPECT_THAT(first, Contains("CROSSING"));
    EXPECT_THAT(first, Contains("Ann"));
    EXPECT_THAT(first, Contains("950"));
    EXPECT_THAT(first, Contains("Jon"));
    // Kim is eleventh: not in the top ten, but in the player's own line below it.
    EXPECT_EQ(std::count(first.begin(), first.end(), "Kim"), 1);
    // The player's own line is the last thing in the texts, so the range from its heading to the
    // end must hold exactly these four.
    const auto own = std::find(first.begin(), first.end(), "YOUR PLACE");
    EXPECT_THAT(std::vector<std::string>(own, first.end()), ElementsAre("YOUR PLACE", "11", "Kim", "100"));
    // The options name one board, but the file holds scores for two, and both get a page. The
    // second has no title in the options, so its id is shown instead.
    EXPECT_THAT(first, Contains("1 / 2"));

    g.press("LeaderboardNext");
    EXPECT_THAT(g.shown(), Contains("another board"));
    EXPECT_THAT(g.shown(), Contains("Lou"));
    EXPECT_THAT(g.shown(), Contains("Kim"));
    EXPECT_THAT(g.shown(), Contains("NO SCORE YET"));
    EXPECT_FALSE(g.screen()->button("LeaderboardNext")->visible);
    g.press("LeaderboardClose");
    EXPECT_EQ(g.screenName(), "none");

    g.services->showLeaderboard();
    g.back();
    EXPECT_EQ(g.screenName(), "none") << "the back key closes it";
}

TEST(LocalGameServices, AnEmptyOrUnreadableLeaderboardStillShowsAScreenThatCloses) {
    LocalGame g;
    g.scene("Empty", "[]");
    g.start("Empty");
    g.services->showLeaderboard();
    EXPECT_THAT(g.shown(), Contains("No scores yet"));
    EXPECT_THAT(g.shown(), Contains("Not signed in"));
    g.press("LeaderboardClose");

    LocalGame broken;
    std::filesystem::create_directories(broken.database);
    broken.scene("Empty", "[]");
    broken.start("Empty");
    broken.services->showLeaderboard();
    EXPECT_THAT(broken.shown(), Contains("The leaderboards cannot\nbe read right now"));
    broken.press("LeaderboardClose");
    EXPECT_EQ(broken.screenName(), "none");
}

// ----- The leaderboard behaviour on the local services -----

/// Starts the leaderboard object's scene; its sign-in goes out a second after its start.
Nw_Googldrbrd& startBoard(LocalGame& g) {
    g.scene("Stage", kBoardScene);
    // No frame is run here: the caller decides how far the sign-in gets.
    g.start("Stage");
    return g.behaviourOn<Nw_Googldrbrd>("Board");
}

TEST(LocalGameServicesPlay, TheScoreReportsLogLineFollowsWhatTheServicesAnswer) {
    const struct {
        const char* what;
        LocalGameServicesOptions options;
        bool lockDatabase;
        std::vector<std::string> log;
    } cases[] = {
        {"stored", local("Ann"), false, {"scre reported"}},
        {"every report fails", local("Ann", std::nullopt, true), false, {"scre NOT reported"}},
        {"the database is locked", local("Ann"), true, {"scre NOT reported"}},
        {"signed out: dropped", local("Ann", SignInStatus::Cancelled), false, {}},
    };
    for (const auto& c : cases) {
        LocalGame g(c.options);
        Nw_Googldrbrd& board = startBoard(g);
        g.runFrames(6);  // signed in (or not) at 1.25 s
        std::unique_ptr<LeaderboardStore> other;
        if (c.lockDatabase) {
            // Another program holds the file for longer than the services wait.
            sqlite3* db = nullptr;
            sqlite3_open(g.database.c_str(), &db);
            // An exclusive transaction keeps other connections from writing until it ends, so the
            // services' attempt to store the score has to fail. It begins after the six frames
            // above, so the sign-in is already done.
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            board.ReportScre(50, kBoard);
            g.runFrames(2);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            board.ReportScre(50, kBoard);
            g.runFrames(2);
        }
        // The services write to the same log, so the behaviour's own lines are picked out by how
        // they begin. A signed-out behaviour leaves none, which is the empty list of the last
        // case.
        std::vector<std::string> outcome;
        for (const std::string& line : g.logLines())
            if (line.rfind("scre ", 0) == 0) outcome.push_back(line);
        EXPECT_EQ(outcome, c.log) << c.what;
    }
}

TEST(LocalGameServicesPlay, ANegativeScoreIsSignExtendedAndStoredNegative) {
    LocalGame g(local("Ann"));
    Nw_Googldrbrd& board = startBoard(g);
    g.runFrames(6);
    board.ReportScre(-7, kBoard);
    board.ReportScre(std::numeric_limits<int32_t>::min(), kBoard);
    g.runFrames(2);
    std::vector<Json> reports;
    for (const Json& e : g.events("gameservices"))
        if (e["op"] == "reportScore") reports.push_back(e["args"]);
    // The trace holds the numbers as the services got them, already widened to 64 bits. Without
    // the sign, the lowest value would show up as 2147483648.
    EXPECT_THAT(reports, ElementsAre(Json::array({-7, kBoard}), Json::array({-2147483648LL, kBoard})));
    // Of the two negative scores the one nearer to zero is the better, so -7 takes the player's
    // place.
    EXPECT_EQ(g.openStore()->standing("Ann", kBoard)->score, -7);
    EXPECT_THAT(*g.openStore()->topTen(kBoard), ElementsAre(LeaderboardEntry{1, "Ann", -7}));
}

TEST(LocalGameServicesPlay, AGameOverBeforeTheFirstSignInHasEndedReportsNothing) {
    LocalGame g(local("Ann"));
    g.templ("Frog", R"({"name": "Frog", "tag": "Player"})");
    g.scene("Stage", R"([
        {"name": "Manager", "components": [{"type": "AppManager", "tmpl_Froggy": "Frog", "firstStge": false,
          "GO_Display": "GameOver"}]},
        {"name": "GameOver", "active": false},
        {"name": "Board", "tag": "MyLBObj", "components": [{"type": "Nw_Googldrbrd"}]}
    ])");
    AppManager::lfeCount = 0;  // a later stage entered without lives is over at once
    // Both values are static, not part of the scene, so they are set before start() and outlast
    // this game. With 300 points there is a score that could be reported.
    UI_TextManager::presentScore = 300;
    g.start("Stage");
    // After one frame the clock is at 0.25 s, a full second before the sign-in goes out, so the
    // game over comes while nobody is signed in.
    g.runFrames(1);
    ASSERT_TRUE(g.on("GameOver"));
    // These frames carry the game past 1.25 s, so the sign-in succeeds. A score kept back for
    // later would be reported now, and the checks below would find it.
    g.runFrames(12);
    EXPECT_TRUE(g.behaviourOn<Nw_Googldrbrd>("Board").isConncted) << "the sign-in went through afterwards";
    EXPECT_THAT(g.answers("reportScore"), IsEmpty());
    EXPECT_THAT(*g.openStore()->topTen(kBoard), IsEmpty());
    EXPECT_THAT(g.logLines(), Not(Contains(HasSubstr("scre"))));
}

TEST(LocalGameServicesPlay, TheLeaderboardAskedForWhileSignedOutOnlySignsInEvenWhenThatSucceeds) {
    LocalGame g;
    Nw_Googldrbrd& board = startBoard(g);
    g.runFrames(5);  // the first sign-in asks for a name at 1.25 s
    ASSERT_EQ(g.screenName(), "name dialog");
    g.press("SignInCancel");
    g.runFrames(1);
    ASSERT_FALSE(board.isConncted);

    // The first dialog was cancelled, so no name is remembered and this second sign-in has to ask
    // again. The dialog opens inside the call, without a frame.
    board.ShowLederboard();
    EXPECT_EQ(g.screenName(), "name dialog") << "a sign-in, not the leaderboard";
    g.type("Ann");
    g.press("SignInOk");
    g.runFrames(2);
    EXPECT_TRUE(board.isConncted);
    EXPECT_EQ(g.screenName(), "none") << "the leaderboard does not open by itself";
    // There are two answers, in the order of the sign-ins: the automatic one that was cancelled
    // and the one started by asking for the leaderboard.
    EXPECT_THAT(g.answers("signInFinished"), ElementsAre(Json::array({"cancelled"}), Json::array({"success"})));

    board.ShowLederboard();
    EXPECT_EQ(g.screenName(), "leaderboard");
}

}  // namespace
}  // namespace hop::test
