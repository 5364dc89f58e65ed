#pragma once
// The identifier of the game's one online leaderboard, as the game-services console issued it.

#include <string_view>

namespace hop {

struct LeaderboardIds {
    /// The crossing game's score.
    static constexpr std::string_view leaderboard_quibbetz_rank = "CgkIq9f3yMIcEAIQAQ";
};

static_assert(LeaderboardIds::leaderboard_quibbetz_rank.size() == 18, "console identifiers have 18 characters");

}  // namespace hop
