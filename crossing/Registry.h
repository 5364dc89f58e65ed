#pragma once

namespace hop {
class Registry;
/// Adds every behaviour of the crossing game.
void registerCrossing(Registry& registry);
}  // namespace hop
