#pragma once
// The local leaderboards: the players of this machine and every score they reported, kept in
// one SQLite database file in the data folder, with the profile of the player who signed in.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace hop {

/// The longest player name, in characters.
inline constexpr size_t kPlayerNameMaxLength = 16;

/// The name without its leading and trailing spaces.
std::string trimmedPlayerName(std::string_view name);
/// Why `name` (trimmed) cannot be a player's name; empty when it can. A name has 1 to 16
/// characters, each a printable ASCII character (letters, digits, punctuation, spaces), the
/// ones the game's font can draw.
std::string playerNameProblem(std::string_view name);

/// One line of a leaderboard: a player's best score and its place. Tied players share a place,
/// and the next place after them is skipped (1, 2, 2, 4).
struct LeaderboardEntry {
    int64_t rank = 0;
    std::string player;
    int64_t score = 0;
    friend bool operator==(const LeaderboardEntry&, const LeaderboardEntry&) = default;
};

/// The database of the local leaderboards.
///
/// Every score is its own transaction, committed to disk (rollback journal, full sync) before
/// addScore returns, so a score the game was told is stored survives a crash or power loss. A
/// second copy of the game may use the same file: a call waits up to the busy time-out for the
/// other's write to end, then fails.
///
/// Every value reaches SQLite as a bound parameter of a prepared statement; no SQL is made
/// from text. Failures are written to the log ("leaderboard: ...") and returned as false or
/// nothing, never thrown.
class LeaderboardStore {
public:
    using LogSink = std::function<void(const std::string&)>;
    /// Seconds since 1970, the time a score is stored with.
    using Clock = std::function<int64_t()>;

    struct Options {
        LogSink log;
        Clock clock;  // empty: the system clock
        int busyTimeoutMs = 500;
    };

    /// Opens the database in `file`, making it (and its folder) when missing. Returns nothing,
    /// after a log line, when the file cannot be opened, is locked past the time-out, or is not
    /// a sound leaderboard database. A damaged file is never written to: it is renamed aside to
    /// "<file>.bad" (or ".bad.1", ".bad.2", ... when taken), with its journal, so that the next
    /// open starts a new database and the old scores stay on disk for whoever wants them.
    static std::unique_ptr<LeaderboardStore> open(const std::filesystem::path& file, Options options);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    /// The player remembered as this machine's profile, if one was.
    std::optional<std::string> rememberedPlayer();
    /// Remembers `name` (a good name, trimmed) as the profile. False when it cannot be stored.
    bool rememberPlayer(std::string_view name);
    /// Stores a score of `player` on the leaderboard `leaderboard`, with the time now.
    bool addScore(std::string_view player, std::string_view leaderboard, int64_t score);
    /// The ten best players of a leaderboard, best first; players tied on score in the order
    /// they reached it. Nothing when the database cannot be read.
    std::optional<std::vector<LeaderboardEntry>> topTen(std::string_view leaderboard);
    /// The player's best score and its place on a leaderboard; an entry of rank 0 when the
    /// player has no score there. Nothing when the database cannot be read.
    std::optional<LeaderboardEntry> standing(std::string_view player, std::string_view leaderboard);
    /// Every leaderboard that holds a score, by identifier.
    std::optional<std::vector<std::string>> leaderboards();

    const std::filesystem::path& file() const { return file_; }

private:
    class Statement;
    LeaderboardStore(std::filesystem::path file, sqlite3* db, Options options);
    /// The player's row, made when missing; 0 on failure.
    int64_t playerId(std::string_view name);
    bool fail(const std::string& what);

    std::filesystem::path file_;
    sqlite3* db_;
    Options options_;
};

}  // namespace hop
