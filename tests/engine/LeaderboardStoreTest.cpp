// The local leaderboard database on real files in a temporary folder: scores and the player
// profile kept across reopening and across a killed process, the top ten and places with ties,
// names with quotes stored as they are, and damaged, locked, unreadable or foreign files.

#include "engine/store/LeaderboardStore.h"

#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>

namespace hop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr std::string_view kBoard = "CgkIq9f3yMIcEAIQAQ";

std::string bytesOf(const fs::path& file) { return test::readFile(file); }

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // bytes are therefore in the file before a test opens or reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test gets a fixture of its own, and with it a new folder, an empty log and the clock at its
// starting value. Nothing stored by one test can show up in another.
class LeaderboardStoreTest : public ::testing::Test {
protected:
    /// Opens the database in the folder; each score gets the next second on the store's clock.
    std::unique_ptr<LeaderboardStore> open(int busyTimeoutMs = 2000) {
        // Both callbacks capture the fixture, so a store must not outlive it. The clock belongs to
        // the fixture too: it runs on when a test reopens the file, so later scores never get an
        // earlier time.
        return LeaderboardStore::open(file, {[this](const std::string& line) { log.push_back(line); },
                                             [this] { return ++clock; }, busyTimeoutMs});
    }
    /// Runs SQL on the file through a connection of its own, as another program would.
    static void sql(sqlite3* db, const char* text) { ASSERT_EQ(sqlite3_exec(db, text, nullptr, nullptr, nullptr), SQLITE_OK) << text; }

    test::TempFolder folder;
    // Must stay below folder, because members are initialized in the order they are declared.
    // Nothing here creates the "data" folder, so the first open has to cope with its absence.
    fs::path file = folder.path() / "data" / "leaderboard.db";
    std::vector<std::string> log;
    int64_t clock = 1700000000;
};

TEST_F(LeaderboardStoreTest, ScoresAndTheProfileAreThereAfterReopening) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->rememberedPlayer(), std::nullopt);
        ASSERT_TRUE(store->rememberPlayer("Ann"));
        ASSERT_TRUE(store->addScore("Ann", kBoard, 120));
        ASSERT_TRUE(store->addScore("Ben", kBoard, 340));
        ASSERT_TRUE(store->addScore("Ann", "other", 5));
    }
    // The block above has closed the first store, so all that is read from here on comes from the
    // file.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->rememberedPlayer(), "Ann");
    EXPECT_THAT(*store->topTen(kBoard), ElementsAre(LeaderboardEntry{1, "Ben", 340}, LeaderboardEntry{2, "Ann", 120}));
    EXPECT_THAT(*store->topTen("other"), ElementsAre(LeaderboardEntry{1, "Ann", 5}));
    EXPECT_THAT(*store->leaderboards(), ElementsAre(std::string(kBoard), "other"));
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(LeaderboardStoreTest, AScoreStoredIsKeptWhenTheGameIsKilledRightAfter) {
    {
        // This store is closed before the fork: an SQLite connection must not be carried into a
        // child process.
        auto store = open();
        ASSERT_TRUE(store && store->addScore("Ann", kBoard, 10));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only by SIGKILL or _exit, so it never runs the rest of the test or the
    // fixture's destructors, which belong to the parent.
    if (child == 0) {
        auto store = open();
        // SIGKILL cannot be caught, so no destructor runs and the database is not closed. The
        // score survives only if addScore had already handed it over to the file when it returned.
        if (store && store->addScore("Ben", kBoard, 99)) ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit with code 3 is not a death by signal, so a child that failed to open or store stops
    // the test here and not at a puzzling top ten.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not store its score";
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_THAT(*store->topTen(kBoard), ElementsAre(LeaderboardEntry{1, "Ben", 99}, LeaderboardEntry{2, "Ann", 10}));
}

TEST_F(LeaderboardStoreTest, TheTopTenHoldsEachPlayersBestWithTiesSharingAPlace) {
    auto store = open();
    ASSERT_TRUE(store);
    // In the order they are reported; the clock moves on a second with each.
    const std::pair<const char*, int64_t> reports[] = {
        {"Ann", 50}, {"Ben", 70}, {"Cat", 50}, {"Ann", 80}, {"Dan", 70}, {"Eve", 10}, {"Fay", 20}, {"Gus", 30},
        {"Hal", 40}, {"Ivy", 5},  {"Jon", 1},  {"Kim", 0},  {"Ben", 70}, {"Lou", -3}, {"Ann", 12},
    };
    // Ann reports 50, 80 and 12 and counts once, with 80. Ben and Dan share place 2 with 70, so
    // Cat's 50 comes fourth: a place is one more than the number of players with a better best.
    for (const auto& [player, score] : reports) ASSERT_TRUE(store->addScore(player, kBoard, score));

    // Ben reached 70 before Dan did; his second 70 does not move him down.
    EXPECT_THAT(*store->topTen(kBoard),
                ElementsAre(LeaderboardEntry{1, "Ann", 80}, LeaderboardEntry{2, "Ben", 70}, LeaderboardEntry{2, "Dan", 70},
                            LeaderboardEntry{4, "Cat", 50}, LeaderboardEntry{5, "Hal", 40}, LeaderboardEntry{6, "Gus", 30},
                            LeaderboardEntry{7, "Fay", 20}, LeaderboardEntry{8, "Eve", 10}, LeaderboardEntry{9, "Ivy", 5},
                            LeaderboardEntry{10, "Jon", 1}));
    // Places go on past the ten listed: ten players beat Kim and eleven beat Lou. Kim's real score
    // of 0 has place 11 while Zed has place 0, so the rank, not the score, tells whether a player
    // has played.
    const struct {
        const char* player;
        LeaderboardEntry standing;
    } standings[] = {
        {"Ann", {1, "Ann", 80}}, {"Dan", {2, "Dan", 70}}, {"Kim", {11, "Kim", 0}},
        {"Lou", {12, "Lou", -3}}, {"Zed", {0, "Zed", 0}},  // no score: no place
    };
    for (const auto& s : standings) EXPECT_EQ(*store->standing(s.player, kBoard), s.standing) << s.player;
    EXPECT_EQ(*store->standing("Ann", "other"), (LeaderboardEntry{0, "Ann", 0}));
    EXPECT_THAT(*store->topTen("other"), IsEmpty());
}

TEST_F(LeaderboardStoreTest, ScoresKeepAllSixtyFourBitsAndTheirSign) {
    auto store = open();
    ASSERT_TRUE(store);
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min(), highest = std::numeric_limits<int64_t>::max();
    // The first element spells out its pair type, and the braced ones after it take theirs from
    // it. Scores go in from lowest to highest and must come out reversed. The lowest value has no
    // positive counterpart in 64 bits, so an order made by negating scores would not hold.
    for (const auto& [player, score] : {std::pair{"Low", lowest}, {"Neg", int64_t{-2147483648LL}}, {"High", highest}})
        ASSERT_TRUE(store->addScore(player, kBoard, score));
    EXPECT_THAT(*store->topTen(kBoard),
                ElementsAre(LeaderboardEntry{1, "High", highest}, LeaderboardEntry{2, "Neg", -2147483648LL},
                            LeaderboardEntry{3, "Low", lowest}));
}

TEST_F(LeaderboardStoreTest, PlayerNamesAreBoundedTrimmedAndPrintable) {
    // Length is judged after trimming: 16 characters pass even with three spaces on either side,
    // 17 do not. The last name passes its length explicitly, or the string would end at the zero
    // byte as a plain, good "nul".
    const struct {
        std::string name;
        bool good;
    } cases[] = {
        {"Ann", true},
        {"  Ann  ", true},  // trimmed to "Ann"
        {"A", true},
        {"Sixteen chars ok", true},
        {"Seventeen chars!!", false},
        {"   Sixteen chars ok   ", true},
        {"", false},
        {"    ", false},
        {"O'Brien \"Ace\"", true},
        {"tab\there", false},
        {"line\nbreak", false},
        {"caf\xc3\xa9", false},  // the font draws ASCII only
        {std::string("nul\0byte", 8), false},
    };
    for (const auto& c : cases) EXPECT_EQ(playerNameProblem(c.name).empty(), c.good) << '"' << c.name << '"';
    EXPECT_EQ(trimmedPlayerName("  Ann Lee  "), "Ann Lee");
}

TEST_F(LeaderboardStoreTest, NamesWithQuotesAndSqlAreStoredAsTheyAre) {
    // These hold quotes, a comment mark, format marks and an SQL parameter mark. Each fits the
    // limit on names, the second with exactly 16 characters.
    const std::string names[] = {"O'Brien \"Ace\"", "'); DROP TABLE--", "Robert'--", "%s %d \\ ?1 ;"};
    {
        auto store = open();
        ASSERT_TRUE(store);
        int64_t score = 10;
        // The score is raised before it is passed, so the names get 20, 30, 40 and 50 and the list
        // below comes out in reverse.
        for (const std::string& name : names) ASSERT_TRUE(store->addScore(name, kBoard, score += 10)) << name;
        ASSERT_TRUE(store->rememberPlayer(names[1]));
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->rememberedPlayer(), names[1]);
    std::vector<std::string> listed;
    // Kept in a variable because value() refers into the temporary result, which a loop directly
    // over it could outlive.
    const std::vector<LeaderboardEntry> top = store->topTen(kBoard).value();
    for (const LeaderboardEntry& e : top) listed.push_back(e.player);
    EXPECT_THAT(listed, ElementsAre(names[3], names[2], names[1], names[0]));
    EXPECT_EQ(store->standing("Robert'--", kBoard)->score, 40);
}

TEST_F(LeaderboardStoreTest, ADamagedFileIsKeptAsideWithItsBytesAndTheNextOpenStartsAnew) {
    // A real database with scores, then one whose pages are overwritten past its header.
    auto realDatabase = [this] {
        auto store = open();
        ASSERT_TRUE(store);
        for (int i = 0; i < 400; ++i) ASSERT_TRUE(store->addScore("P" + std::to_string(i), kBoard, i));
    };
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"not a database", [this] { writeBytes(file, "these are not the scores you are looking for\n"); }},
        {"pages overwritten",
         [&, this] {
             realDatabase();
             // Opening for both reading and writing keeps the existing content, where writing
             // alone would empty the file.
             std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
             // The first 4096 bytes stay, SQLite's 100-byte header among them, so the file still
             // looks like a database. The junk covers bytes 4096 to 12287.
             out.seekp(4096);
             const std::string junk(8192, '\x5a');
             out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    for (const auto& c : cases) {
        // Also removes the ".bad" file of the previous case, which would otherwise push this one
        // to ".bad.1".
        fs::remove_all(file.parent_path());
        log.clear();
        c.damage();
        const std::string before = bytesOf(file);
        EXPECT_EQ(open(), nullptr) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_THAT(log[0], HasSubstr("is damaged")) << c.what;
        EXPECT_THAT(log[0], HasSubstr("leaderboard.db.bad")) << c.what;
        EXPECT_FALSE(fs::exists(file)) << c.what;
        // += appends to the copied path without a separator, giving "leaderboard.db.bad" in the
        // same folder and leaving file unchanged.
        EXPECT_EQ(bytesOf(fs::path(file) += ".bad"), before) << c.what << ": kept byte for byte";

        auto fresh = open();
        ASSERT_TRUE(fresh) << c.what;
        EXPECT_THAT(*fresh->topTen(kBoard), IsEmpty());
        ASSERT_TRUE(fresh->addScore("Ann", kBoard, 1));
    }

    // A second damaged file does not take the place of the first one kept aside.
    const std::string first = bytesOf(fs::path(file) += ".bad");
    // This replaces the database the last round started anew, while that round's damaged file
    // still holds the name ".bad".
    writeBytes(file, "damaged again, differently\n");
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(bytesOf(fs::path(file) += ".bad"), first);
    EXPECT_EQ(bytesOf(fs::path(file) += ".bad.1"), "damaged again, differently\n");
}

TEST_F(LeaderboardStoreTest, ALockedFileFailsInTimeAndLosesNothing) {
    auto store = open(50);
    ASSERT_TRUE(store && store->addScore("Ann", kBoard, 10));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once and holds it until the ROLLBACK below, so both attempts in
    // between run into it.
    sql(other, "BEGIN EXCLUSIVE");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(store->addScore("Ann", kBoard, 20));
    // The short timeout is passed again because it belongs to each store; the default would wait
    // up to 2000 ms.
    EXPECT_EQ(open(50), nullptr) << "a locked file is not opened";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_TRUE(fs::exists(file)) << "a locked file is not damaged: it stays where it is";
    EXPECT_FALSE(fs::exists(fs::path(file) += ".bad"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_THAT(log[0], HasSubstr("could not start storing a score (database is locked"));
    EXPECT_THAT(log[1], HasSubstr("cannot open"));
    sql(other, "ROLLBACK");
    sqlite3_close(other);

    // The same store works again once the lock is gone, without being reopened.
    EXPECT_TRUE(store->addScore("Ann", kBoard, 30));
    EXPECT_THAT(*store->topTen(kBoard), ElementsAre(LeaderboardEntry{1, "Ann", 30}));
    EXPECT_EQ(store->standing("Ann", kBoard)->rank, 1);
}

TEST_F(LeaderboardStoreTest, FilesItCannotUseAreLeftAsTheyAre) {
    const struct {
        const char* what;
        std::function<void()> make;
        const char* logHas;
    } cases[] = {
        {"a folder in its place", [this] { fs::create_directories(file); }, "it is not a file"},
        {"a newer game's database",
         [this] {
             auto store = open();
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sql(db, "PRAGMA user_version = 7");
             sqlite3_close(db);
         },
         "newer version of the game"},
        {"another program's database",
         [this] {
             fs::create_directories(file.parent_path());
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // The table has the name "scores" and the version is not too new, so neither of these
             // may be enough for the file to be accepted.
             sql(db, "CREATE TABLE scores (what TEXT); PRAGMA user_version = 1");
             sqlite3_close(db);
         },
         "not a leaderboard database"},
    };
    for (const auto& c : cases) {
        fs::remove_all(file.parent_path());
        c.make();
        // Cleared after make, which may open a store itself, so that the one line expected below
        // comes from the refused open.
        log.clear();
        // A folder has no bytes to compare, so for that case only the log and the absence of a
        // ".bad" copy are checked.
        const bool wasFile = fs::is_regular_file(file);
        const std::string before = wasFile ? bytesOf(file) : "";
        EXPECT_EQ(open(), nullptr) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_THAT(log[0], HasSubstr(c.logHas)) << c.what;
        if (wasFile) {
            EXPECT_EQ(bytesOf(file), before) << c.what;
        }
        EXPECT_FALSE(fs::exists(fs::path(file) += ".bad")) << c.what;
    }
}

}  // namespace
}  // namespace hop
