#pragma once

namespace hop {
class Registry;
/// Adds every behaviour of the shooter game.
void registerShooter(Registry& registry);
}  // namespace hop
