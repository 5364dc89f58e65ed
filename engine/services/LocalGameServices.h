#pragma once
// The game services a player of the desktop game meets: a player profile on this machine,
// signing in, and leaderboards kept in the data folder (LeaderboardStore). The first sign-in
// asks for a player name in a dialog over the game and remembers it; later ones sign the
// remembered player in without asking. Scores are stored with the player, the time and the
// leaderboard; the leaderboard screen lists the top ten of each leaderboard with the player's
// own best and place.
//
// Like every provider it answers in a later frame, never inside the call. The command line can
// force the outcomes (`auth=STATUS`, `report=fail`) and name the player (`--player`), so that
// every outcome a game must handle can be had on purpose.

#include "engine/services/ServiceAnswers.h"
#include "engine/services/ServicePorts.h"
#include "engine/services/ServiceScreen.h"
#include "engine/store/LeaderboardStore.h"
#include "platform/GameServices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hop {

struct LocalGameServicesOptions {
    /// The database file; empty keeps the leaderboards in memory, for this run only.
    std::filesystem::path database;
    /// Signs in as this player without asking (a good name, trimmed), for this run only.
    std::optional<std::string> player;
    /// Every sign-in ends with this status, without asking; success signs in the player above,
    /// or the remembered one, or one called "Player".
    std::optional<SignInStatus> signIn;
    /// Every score report fails, and nothing is stored.
    bool failReports = false;
    /// The game's leaderboards as the screen titles them, by identifier, in the order it shows
    /// them; leaderboards of other identifiers that hold scores follow, titled by identifier.
    std::vector<std::pair<std::string, std::string>> leaderboards;
    /// Where the log lines go: the database's failures always, "[gameservices] ..." lines while
    /// debug logging is on.
    std::function<void(const std::string&)> log;
    /// The time scores are stored with; empty: the system clock.
    LeaderboardStore::Clock clock;
};

class LocalGameServices final : public GameServices, public ProviderState {
public:
    LocalGameServices(ServiceAnswers& answers, ServiceScreens& screens, LocalGameServicesOptions options);
    ~LocalGameServices() override;

    void setDebugLogging(bool on) override;
    void activate() override;
    /// Signs in the remembered player, or asks for a name; a database that cannot be opened
    /// answers InternalError, a dismissed dialog Cancelled.
    void authenticate(SignInListener& listener) override;
    /// Stores the score; fails when no player is signed in here or the database refuses it.
    void reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) override;
    /// Opens the leaderboard screen, closed by its button or the back key.
    void showLeaderboard() override;

    /// `{"provider": "local", "player": name or null, "asking": whether the name dialog is up}`,
    /// and while the leaderboard screen is up `"leaderboard"`: the page it shows, as `{"title",
    /// "top": [[place, name, score], ...], "own": [place, name, best] or null}` (null when the
    /// leaderboards cannot be read).
    nlohmann::json state() const override;
    /// The player signed in, if any.
    const std::optional<std::string>& player() const { return player_; }

private:
    class NameDialog;
    class BoardScreen;

    /// The database, opened on first need; null (after its log line) when it cannot be.
    LeaderboardStore* store();
    void debug(const std::string& line) const;
    void log(const std::string& line) const;
    /// Answers every waiting sign-in with `status`.
    void finishSignIn(SignInStatus status);
    /// The name dialog's OK with a good name, or its cancel (nothing).
    void nameChosen(const std::optional<std::string>& name);

    ServiceAnswers& answers_;
    ServiceScreens& screens_;
    LocalGameServicesOptions options_;
    std::unique_ptr<LeaderboardStore> store_;
    bool debug_ = false;
    std::optional<std::string> player_;
    std::vector<ListenerRef<SignInListener>> waiting_;
    std::unique_ptr<NameDialog> dialog_;
    std::unique_ptr<BoardScreen> board_;
};

}  // namespace hop
