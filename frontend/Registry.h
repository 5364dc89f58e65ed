#pragma once

namespace hop {
class Registry;
/// Adds every front-end behaviour: scene flow, title menus, pause and music.
void registerFrontend(Registry& registry);
}  // namespace hop
