#pragma once
// The one piece that talks to the game-services leaderboard. It lives on the object tagged
// "MyLBObj", which it keeps across scene changes; it starts the service as soon as it wakes,
// signs the player in a second after it starts, reports the crossing game's score when asked
// (only while signed in) and opens the platform's leaderboard screen, or signs in instead.

#include "platform/Describe.h"
#include "platform/GameServices.h"

#include <cstdint>
#include <string_view>

namespace hop {

class Nw_Googldrbrd final : public Behaviour, public SignInListener, public ScoreReportListener {
public:
    /// True once a sign-in has ended in success. The title reads it directly.
    bool isConncted = false;

    void wake() override;
    void start() override;

    void LoginToGP();
    /// The end of a sign-in: only success counts as signed in. Nothing is logged.
    void ProcessAuthentication(SignInStatus status);
    /// Sends the score to the leaderboard when signed in; signed out, it is dropped.
    void ReportScre(int32_t curScre, std::string_view lderbordID);
    /// The end of a score report: one log line either way.
    void chkLderbord(bool success);
    void ShowLederboard();

    void onSignInFinished(SignInStatus status) override { ProcessAuthentication(status); }
    void onScoreReported(bool success) override { chkLderbord(success); }

    static void describe(Describe<Nw_Googldrbrd>& d);
};

}  // namespace hop
