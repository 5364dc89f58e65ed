#pragma once

namespace hop {
class Registry;
/// Adds every front-end behaviour: scene flow, title menus, pause, music, and the how-to-play
/// panel and first-time hint.
void registerFrontend(Registry& registry);
}  // namespace hop
