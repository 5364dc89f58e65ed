#pragma once
// The one map from what a player presses onto the key names the games read ("space", "a",
// "d", "x", "escape"). The scene's InputMap (or its defaults) names the four directions; a
// game controller's d-pad and stick press them, and so do the keys a desktop player reaches
// for first: the arrow keys, and W and S (A and D already are the games' side keys).

#include <string>

namespace hop {

class World;
class SceneObject;
struct InputMap;

/// The key that a keyboard key, by its platform name, presses under the map: "up" and "w" the
/// map's up, "down" and "s" its down, "left" its left and "right" its right; every other key,
/// and a direction the map leaves empty, presses itself.
const std::string& keyboardKey(const std::string& name, const InputMap& map);

/// The object whose InputMap the scene follows: the first active one in creation order, or
/// null in a scene without one (the defaults apply there).
SceneObject* findInputMap(const World& world);

/// The scene's map: the InputMap on `findInputMap`'s object, or the defaults.
const InputMap& sceneInputMap(const World& world);

}  // namespace hop
