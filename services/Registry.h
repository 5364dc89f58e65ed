#pragma once

namespace hop {
class Registry;
/// Adds every behaviour of the online services: adverts and the leaderboard.
void registerServices(Registry& registry);
}  // namespace hop
