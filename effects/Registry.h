#pragma once

namespace hop {
class Registry;
/// Adds every effect behaviour.
void registerEffects(Registry& registry);
}  // namespace hop
