/*
 * The bodies are empty, so a reported score is simply dropped.
 */
#include "services/LeaderboardManager.h"

namespace hop {

void LeaderboardManager::AuthenticateToGameCenter() {}

void LeaderboardManager::ReportScore(int64_t, std::string_view) {}

void LeaderboardManager::ShowLeaderboard() {}

}  // namespace hop
