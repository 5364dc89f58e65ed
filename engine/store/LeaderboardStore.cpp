/*
 * Opens and checks the SQLite file of players and scores, sets it aside when damaged, and answers
 * rankings from it. The open call returns a store only after the integrity check, the schema step
 * and a trial preparation of the statements in kStatements have passed. Both writing calls run in
 * their own immediate transaction and share playerId, which adds an unknown name. Scores are only
 * added; a player's best is worked out on reading. Statement carries an error along, so callers
 * can chain their binds and check for failure once at the end.
 */
#include "engine/store/LeaderboardStore.h"

#include "engine/store/SetAside.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

namespace hop {

namespace fs = std::filesystem;

namespace {

// The layout of the database; `user_version` says which one a file holds (the schema's last
// line sets it).
constexpr int kSchemaVersion = 1;
// The CHECK on profile.id allows a single row, so the machine has at most one remembered player.
// IF NOT EXISTS lets a second copy of the game run this after the first has made the tables.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    "  id INTEGER PRIMARY KEY,"
    "  name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  player INTEGER NOT NULL REFERENCES players (id),"
    "  leaderboard TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  time INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_leaderboard ON scores (leaderboard, player, score);"
    "CREATE TABLE IF NOT EXISTS profile ("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  player INTEGER NOT NULL REFERENCES players (id));"
    "PRAGMA user_version = 1;";

constexpr const char* kRememberedPlayer =
    "SELECT players.name FROM profile JOIN players ON players.id = profile.player WHERE profile.id = 1";
// The first sign-in inserts row 1; a later one hits the conflict and only changes which player
// that row points to.
constexpr const char* kRememberPlayer =
    "INSERT INTO profile (id, player) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET player = excluded.player";
constexpr const char* kFindPlayer = "SELECT id FROM players WHERE name = ?1";
constexpr const char* kAddPlayer = "INSERT INTO players (name) VALUES (?1)";
constexpr const char* kAddScore = "INSERT INTO scores (player, leaderboard, score, time) VALUES (?1, ?2, ?3, ?4)";
// Each player's best, first reached: a later equal score does not move a player down the ties.
constexpr const char* kTopTen =
    "WITH bests AS ("
    "  SELECT player, score, time, id,"
    "         ROW_NUMBER() OVER (PARTITION BY player ORDER BY score DESC, time, id) AS n"
    "  FROM scores WHERE leaderboard = ?1)"
    "SELECT RANK() OVER (ORDER BY bests.score DESC), players.name, bests.score"
    "  FROM bests JOIN players ON players.id = bests.player"
    "  WHERE bests.n = 1"
    "  ORDER BY bests.score DESC, bests.time, bests.id"
    "  LIMIT 10";
// The rank is one more than the number of players with a strictly higher best. Bests of 50, 40, 40
// and 30 give 1, 2, 2 and 4, the same places RANK() gives in kTopTen.
constexpr const char* kStanding =
    "WITH bests AS (SELECT player, MAX(score) AS score FROM scores WHERE leaderboard = ?1 GROUP BY player)"
    "SELECT (SELECT COUNT(*) FROM bests AS other WHERE other.score > mine.score) + 1, mine.score"
    "  FROM bests AS mine JOIN players ON players.id = mine.player WHERE players.name = ?2";
constexpr const char* kLeaderboards = "SELECT DISTINCT leaderboard FROM scores ORDER BY leaderboard";

/// Every statement the store runs; a file whose tables do not take them all is not ours.
constexpr const char* kStatements[] = {kRememberedPlayer, kRememberPlayer, kFindPlayer, kAddPlayer,
                                       kAddScore,         kTopTen,         kStanding,   kLeaderboards};

// The wall clock is needed here, since stored times are compared between runs to order tied
// players.
int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// The file beside the database that SQLite keeps with it, e.g. "<file>-journal".
fs::path companion(const fs::path& file, const char* suffix) {
    fs::path path = file;
    // += appends to the file name itself; /= would look for the suffix inside a folder of that
    // name.
    path += suffix;
    return path;
}

/// SQLite's message for the last failure on `db`, with its result code's name.
std::string failure(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        // The message belongs to the latest call on the connection, so it has to be read before
        // another call replaces it.
        const std::string message = sqlite3_errmsg(db);
        if (message != text) text += ": " + message;
    }
    return text;
}

// An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT.
bool damagedCode(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }

}  // namespace

std::string trimmedPlayerName(std::string_view name) {
    // Only the space character counts, so a tab stays in the name and playerNameProblem refuses
    // it. For "  Al B " first is 2 and last is 5, which keeps the four characters "Al B".
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = name.find_last_not_of(' ');
    return std::string(name.substr(first, last - first + 1));
}

std::string playerNameProblem(std::string_view name) {
    const std::string trimmed = trimmedPlayerName(name);
    if (trimmed.empty()) return "a player name needs at least one character besides spaces";
    if (trimmed.size() > kPlayerNameMaxLength)
        return "a player name has at most " + std::to_string(kPlayerNameMaxLength) + " characters";
    for (const char c : trimmed)
        if (c < ' ' || c > '~') return "a player name takes letters, digits, spaces and punctuation only";
    return {};
}

/// One prepared statement; its values are bound by position, never written into the SQL.
class LeaderboardStore::Statement {
public:
    // A failed preparation leaves the statement null and its error in code_; bind and row then do
    // nothing, and ok() reports it.
    Statement(sqlite3* db, const char* sql) : db_(db) { code_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text) {
        // The length is passed because a string_view need not end in a zero, and SQLITE_TRANSIENT
        // makes SQLite copy the text, so the view may go before the statement is stepped.
        if (code_ == SQLITE_OK)
            code_ = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        if (code_ == SQLITE_OK) code_ = sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    /// The next row: true while there is one; afterwards ok() tells a finished statement from
    /// a failed one.
    bool row() {
        // Stepping a finished statement again would restart it, and an INSERT would then run
        // twice; done_ prevents that.
        if (done_ || (code_ != SQLITE_OK && code_ != SQLITE_ROW)) return false;
        code_ = sqlite3_step(statement_);
        if (code_ == SQLITE_ROW) return true;
        done_ = true;
        if (code_ == SQLITE_DONE) code_ = SQLITE_OK;
        return false;
    }
    /// Runs a statement that returns no rows.
    bool run() {
        while (row()) {
        }
        return ok();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const {
        // The text is fetched before its byte count, so that the count is for the UTF-8 form.
        // SQLite's buffer lasts only until the next step, hence the copy; a NULL column gives an
        // empty string.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    bool ok() const { return code_ == SQLITE_OK || code_ == SQLITE_ROW; }
    int code() const { return code_; }
    std::string problem() const { return failure(db_, code_); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int code_;
    bool done_ = false;
};

std::unique_ptr<LeaderboardStore> LeaderboardStore::open(const fs::path& file, Options options) {
    const LogSink sink = options.log;  // the options move into the store below
    auto log = [&sink](const std::string& line) {
        if (sink) sink(line);
    };
    auto refuse = [&](const std::string& why) -> std::unique_ptr<LeaderboardStore> {
        log("leaderboard: cannot open " + file.string() + " (" + why + ")");
        return nullptr;
    };

    std::error_code ec;
    if (const fs::path folder = file.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) return refuse("cannot create its folder: " + ec.message());
    }
    // A missing file passes this test and is made by SQLite below; a folder or a device is
    // refused.
    if (const fs::file_status status = fs::status(file, ec); fs::exists(status) && !fs::is_regular_file(status))
        return refuse("it is not a file");

    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        const std::string why = failure(db, code);
        // SQLite usually hands back a connection even when opening fails. It must still be closed,
        // and its message read before that.
        sqlite3_close(db);
        return refuse(why);
    }
    // The store owns the connection from here on; its destructor closes it.
    std::unique_ptr<LeaderboardStore> store(new LeaderboardStore(file, db, std::move(options)));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, store->options_.busyTimeoutMs);
    // Each commit is on the disk before it returns: a reported score outlives a crash.
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    // SQLite falls back to reading only when a file is write-protected, and still reports success,
    // so this has to be asked for separately.
    if (sqlite3_db_readonly(db, "main") == 1) return refuse("it can be read but not written");

    // A damaged file shows itself at the first read; a file of another program fails the
    // statements; a newer layout is left for the game that wrote it.
    std::string damage;
    int version = 0;
    {
        // A sound file gives the single row "ok"; otherwise the first row describes a problem and
        // becomes the damage text. The block ends the statement before the connection can be
        // closed, since sqlite3_close fails while a statement is alive.
        Statement check(db, "PRAGMA quick_check");
        std::string verdict;
        if (check.row()) verdict = check.text(0);
        if (!check.ok()) {
            // A lock or a disk error says nothing about the contents, so the file is refused but
            // stays in place. Only a damage code leads to the renaming below.
            if (!damagedCode(check.code())) return refuse(check.problem());
            damage = check.problem();
        } else if (verdict != "ok") {
            damage = verdict;
        }
    }
    if (damage.empty()) {
        Statement read(db, "PRAGMA user_version");
        if (read.row()) version = static_cast<int>(read.integer(0));
        if (!read.ok()) return refuse(read.problem());
        if (version > kSchemaVersion) return refuse("it was written by a newer version of the game");
    }
    // A new file has user_version 0, so it gets the tables here. The version is set in the same
    // transaction, so a file never holds version 1 without the tables made with it.
    if (damage.empty() && version < kSchemaVersion) {
        char* message = nullptr;
        code = sqlite3_exec(db, (std::string("BEGIN IMMEDIATE;") + kSchema + "COMMIT;").c_str(), nullptr, nullptr, &message);
        const std::string why = message ? message : failure(db, code);
        sqlite3_free(message);
        if (code != SQLITE_OK) {
            // An error stops sqlite3_exec before it gets to COMMIT, which can leave the
            // transaction open.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            if (!damagedCode(code)) return refuse(why);
            damage = why;
        }
    }
    if (damage.empty()) {
        // Preparing checks the table and column names without running anything, so this test
        // writes no rows.
        for (const char* sql : kStatements)
            if (Statement statement(db, sql); !statement.ok()) return refuse("not a leaderboard database: " + statement.problem());
        return store;
    }

    // Damaged: keep the file, and the journal that belongs with it, out of the way.
    store.reset();
    // The connection was closed just above, so SQLite no longer holds the file when it is renamed.
    const fs::path aside = setAsideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        log("leaderboard: " + file.string() + " is damaged (" + damage + ") and could not be moved aside (" +
            ec.message() + "); leaving it as it is");
        return nullptr;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(companion(file, suffix), ignored)) fs::rename(companion(file, suffix), companion(aside, suffix), ignored);
    }
    log("leaderboard: " + file.string() + " is damaged (" + damage + "); kept it as " + aside.string() +
        ", a new leaderboard starts at the next sign-in");
    return nullptr;
}

LeaderboardStore::LeaderboardStore(fs::path file, sqlite3* db, Options options)
    : file_(std::move(file)), db_(db), options_(std::move(options)) {
    // addScore calls the clock without testing it, and calling an empty std::function throws.
    if (!options_.clock) options_.clock = secondsNow;
}

LeaderboardStore::~LeaderboardStore() { sqlite3_close(db_); }

// Always returns false, so a caller can log and return in one expression.
bool LeaderboardStore::fail(const std::string& what) {
    if (options_.log) options_.log("leaderboard: " + what + " in " + file_.string());
    return false;
}

std::optional<std::string> LeaderboardStore::rememberedPlayer() {
    Statement read(db_, kRememberedPlayer);
    std::optional<std::string> name;
    // With no profile there is no row, and the empty result is returned without a log line; a
    // failed read is logged first.
    if (read.row()) name = read.text(0);
    if (!read.ok()) {
        fail("could not read the player profile (" + read.problem() + ")");
        return std::nullopt;
    }
    return name;
}

// Call this inside a BEGIN IMMEDIATE transaction: its write lock keeps another copy of the game
// from adding the same name between the lookup and the insert. SQLite numbers new rows from 1, so
// 0 is free to mean failure.
int64_t LeaderboardStore::playerId(std::string_view name) {
    Statement find(db_, kFindPlayer);
    find.bind(1, name);
    if (find.row()) return find.integer(0);
    if (!find.ok()) {
        fail("could not look up a player (" + find.problem() + ")");
        return 0;
    }
    Statement add(db_, kAddPlayer);
    if (!add.bind(1, name).run()) {
        fail("could not add a player (" + add.problem() + ")");
        return 0;
    }
    return sqlite3_last_insert_rowid(db_);
}

bool LeaderboardStore::rememberPlayer(std::string_view name) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("could not start remembering the player (" + failure(db_, sqlite3_errcode(db_)) + ")");
    bool stored = false;
    // On 0 playerId has already logged the reason, so control goes straight to the rollback.
    if (const int64_t player = playerId(name)) {
        Statement remember(db_, kRememberPlayer);
        stored = remember.bind(1, player).run();
        if (!stored) fail("could not remember the player (" + remember.problem() + ")");
    }
    if (stored && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // If stored is still true here, it was the COMMIT that failed; earlier failures have their own
    // log line.
    if (stored) fail("could not save the player profile (" + failure(db_, sqlite3_errcode(db_)) + ")");
    // Also takes back a player row that playerId has just added. A transaction left open would
    // make the next BEGIN fail, as SQLite does not nest them.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Adds a row even when the score is lower than the player's best; the reading queries pick the
// best one. An unknown player is added in the same transaction, so neither row is kept without the
// other.
bool LeaderboardStore::addScore(std::string_view player, std::string_view leaderboard, int64_t score) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("could not start storing a score (" + failure(db_, sqlite3_errcode(db_)) + ")");
    bool stored = false;
    if (const int64_t id = playerId(player)) {
        Statement add(db_, kAddScore);
        stored = add.bind(1, id).bind(2, leaderboard).bind(3, score).bind(4, options_.clock()).run();
        if (!stored) fail("could not store a score (" + add.problem() + ")");
    }
    if (stored && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (stored) fail("could not save a score (" + failure(db_, sqlite3_errcode(db_)) + ")");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::optional<std::vector<LeaderboardEntry>> LeaderboardStore::topTen(std::string_view leaderboard) {
    Statement read(db_, kTopTen);
    read.bind(1, leaderboard);
    std::vector<LeaderboardEntry> entries;
    while (read.row()) entries.push_back({read.integer(0), read.text(1), read.integer(2)});
    // A failure partway drops the rows already read, so a caller never gets a shortened list. A
    // leaderboard without scores gives an empty list instead.
    if (!read.ok()) {
        fail("could not read a leaderboard (" + read.problem() + ")");
        return std::nullopt;
    }
    return entries;
}

std::optional<LeaderboardEntry> LeaderboardStore::standing(std::string_view player, std::string_view leaderboard) {
    Statement read(db_, kStanding);
    // The statement takes the leaderboard first and the player second, the reverse of this
    // method's parameters. Both are text, so the compiler would not notice a swap.
    read.bind(1, leaderboard).bind(2, player);
    LeaderboardEntry entry{0, std::string(player), 0};
    // Names are unique, so there is at most one row; without one the entry keeps rank 0 and score
    // 0.
    if (read.row()) entry.rank = read.integer(0), entry.score = read.integer(1);
    if (!read.ok()) {
        fail("could not read a player's best (" + read.problem() + ")");
        return std::nullopt;
    }
    return entry;
}

std::optional<std::vector<std::string>> LeaderboardStore::leaderboards() {
    Statement read(db_, kLeaderboards);
    std::vector<std::string> ids;
    while (read.row()) ids.push_back(read.text(0));
    // An empty list means no scores are stored yet; a failed read returns nothing, even if some
    // names had been read.
    if (!read.ok()) {
        fail("could not list the leaderboards (" + read.problem() + ")");
        return std::nullopt;
    }
    return ids;
}

}  // namespace hop
