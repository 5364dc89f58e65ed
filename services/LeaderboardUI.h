#pragma once
// Buttons for a game-centre leaderboard: sign in, show the leaderboard, post a score. No
// platform this game runs on has a game centre, so each does nothing; the title's leaderboard
// button goes through Nw_Googldrbrd instead.

#include "platform/Describe.h"

#include <string>
#include <string_view>

namespace hop {

class LeaderboardUI final : public Behaviour {
public:
    void OnLogin(std::string_view id);
    void OnShowLeaderboard();
    void OnPostScore();

    static void describe(Describe<LeaderboardUI>& d);

private:
    std::string leaderBoardID = "com.hopshot.quibbetz.rank";  // the game centre's name for the leaderboard
};

}  // namespace hop
