/*
 * Publishes three button handlers by name so that scene data can call them, although their bodies
 * are empty and a press changes no state. The identifier OnLogin receives is ignored.
 */
#include "services/LeaderboardUI.h"

namespace hop {

void LeaderboardUI::OnLogin(std::string_view) {}

void LeaderboardUI::OnShowLeaderboard() {}

void LeaderboardUI::OnPostScore() {}

void LeaderboardUI::describe(Describe<LeaderboardUI>& d) {
    d.name("LeaderboardUI")
        .summary("Game-centre leaderboard buttons; this game has no game centre, so they do nothing")
        .operation("OnLogin", &LeaderboardUI::OnLogin)
        .operation("OnShowLeaderboard", &LeaderboardUI::OnShowLeaderboard)
        .operation("OnPostScore", &LeaderboardUI::OnPostScore);
}

}  // namespace hop
