#pragma once

namespace hop {
class Registry;
/// Adds the behaviours of the engine's demonstration scenes.
void registerDemo(Registry& registry);
}  // namespace hop
