#pragma once
// The entry points of a game-centre sign-in, score report and leaderboard screen. No platform
// this game runs on has a game centre, so each returns at once and does nothing; the online
// leaderboard is reached through Nw_Googldrbrd.

#include <cstdint>
#include <string_view>

namespace hop {

class LeaderboardManager {
public:
    static void AuthenticateToGameCenter();
    static void ReportScore(int64_t score, std::string_view leaderboardID);
    static void ShowLeaderboard();
};

}  // namespace hop
