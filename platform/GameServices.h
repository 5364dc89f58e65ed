#pragma once
// The game-services leaderboard: the player signs in, scores are reported to a leaderboard by
// its identifier, and the platform can show its own leaderboard screen.
//
// Answers never arrive inside the call that asked. The service holds them and delivers them
// at the start of a later frame, before that frame's input is read (the first point of the
// frame loop), so a listener may do anything a behaviour's hooks may do. Answers keep coming
// while the game is paused: they are the platform's, not the game clock's. A listener that is
// a component of a scene object hears nothing once its object is destroyed; any other listener
// must outlive the answers it waits for.

#include <cstdint>
#include <string_view>

namespace hop {

/// How a sign-in attempt ended. Only Success means signed in.
enum class SignInStatus { Success, InternalError, Cancelled, NetworkError, NotSupported };

/// The status as the trace and the command line write it ("success", "internal-error", ...).
constexpr std::string_view statusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "success";
        case SignInStatus::InternalError: return "internal-error";
        case SignInStatus::Cancelled: return "cancelled";
        case SignInStatus::NetworkError: return "network-error";
        case SignInStatus::NotSupported: return "not-supported";
    }
    return "internal-error";
}

/// Hears how one sign-in attempt ended; once per authenticate.
class SignInListener {
public:
    virtual ~SignInListener() = default;
    virtual void onSignInFinished(SignInStatus status) = 0;
};

/// Hears whether one score report reached the leaderboard; once per report.
class ScoreReportListener {
public:
    virtual ~ScoreReportListener() = default;
    virtual void onScoreReported(bool success) = 0;
};

class GameServices {
public:
    virtual ~GameServices() = default;

    /// Switches the service's own diagnostic logging on or off.
    virtual void setDebugLogging(bool on) = 0;
    /// Makes this service the platform's social service: the one sign-in and leaderboards go to.
    virtual void activate() = 0;
    /// Asks the service to sign the player in. It may show its own screens; no time-out.
    virtual void authenticate(SignInListener& listener) = 0;
    /// Sends a score to the leaderboard with this identifier.
    virtual void reportScore(int64_t score, std::string_view leaderboardId, ScoreReportListener& listener) = 0;
    /// Opens the platform's screen of all the game's leaderboards.
    virtual void showLeaderboard() = 0;
};

}  // namespace hop
