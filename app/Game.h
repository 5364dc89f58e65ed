#pragma once
// Wires the engine and the behaviour folders together.

#include <filesystem>
#include <optional>

namespace hop {

class Registry;

/// Adds the engine's components and every behaviour of every game folder.
void registerEverything(Registry& registry);

/// The content that ships with the game: beside the executable when installed, else the
/// source tree it was built from.
std::filesystem::path builtInContentFolder();

}  // namespace hop
