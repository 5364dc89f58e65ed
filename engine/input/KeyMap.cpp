#include "engine/input/KeyMap.h"

#include "engine/scene/ExactComponent.h"
#include "engine/scene/World.h"
#include "platform/Components.h"

namespace hop {

const std::string& keyboardKey(const std::string& name, const InputMap& map) {
    const std::string* mapped = nullptr;
    if (name == "up" || name == "w") mapped = &map.up;
    else if (name == "down" || name == "s") mapped = &map.down;
    else if (name == "left") mapped = &map.left;
    else if (name == "right") mapped = &map.right;
    // A keyboard key always presses something: the map may leave a direction to the controller's
    // choice of nothing, but the key's own name still reaches the scene.
    return mapped && !mapped->empty() ? *mapped : name;
}

SceneObject* findInputMap(const World& world) {
    for (const auto& object : world.objects())
        if (object->activeInHierarchy() && !object->isDestroyed() && exactComponent<InputMap>(*object))
            return object.get();
    return nullptr;
}

const InputMap& sceneInputMap(const World& world) {
    static const InputMap defaults;
    const SceneObject* object = findInputMap(world);
    return object ? *exactComponent<InputMap>(*object) : defaults;
}

}  // namespace hop
