#include "services/Nw_Googldrbrd.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace hop {

void Nw_Googldrbrd::wake() {
    engine().keepAcrossScenes(object());
    GameServices& services = engine().gameServices();
    services.setDebugLogging(true);
    services.activate();
}

void Nw_Googldrbrd::start() { schedule(&Nw_Googldrbrd::LoginToGP, 1.0f); }

// No time-out or retry of its own: the next try comes when the player asks for the leaderboard.
void Nw_Googldrbrd::LoginToGP() { engine().gameServices().authenticate(*this); }

void Nw_Googldrbrd::ProcessAuthentication(SignInStatus status) { isConncted = status == SignInStatus::Success; }

// The score is widened with its sign: a negative score stays negative on the leaderboard.
void Nw_Googldrbrd::ReportScre(int32_t curScre, std::string_view lderbordID) {
    if (!isConncted) return;
    engine().gameServices().reportScore(static_cast<int64_t>(curScre), lderbordID, *this);
}

void Nw_Googldrbrd::chkLderbord(bool success) {
    engine().log().write(success ? "scre reported" : "scre NOT reported");
}

// Signed out, this only starts a sign-in: the player asks again once it has gone through.
void Nw_Googldrbrd::ShowLederboard() {
    if (isConncted)
        engine().gameServices().showLeaderboard();
    else
        LoginToGP();
}

void Nw_Googldrbrd::describe(Describe<Nw_Googldrbrd>& d) {
    d.name("Nw_Googldrbrd")
        .summary("Signs the player in to the online leaderboard, reports scores and opens its screen")
        .operation("LoginToGP", &Nw_Googldrbrd::LoginToGP)
        .operation("ProcessAuthentication", &Nw_Googldrbrd::ProcessAuthentication)
        .operation("ReportScre", &Nw_Googldrbrd::ReportScre)
        .operation("chkLderbord", &Nw_Googldrbrd::chkLderbord)
        .operation("ShowLederboard", &Nw_Googldrbrd::ShowLederboard);
}

}  // namespace hop
