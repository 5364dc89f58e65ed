#pragma once
#include <cstddef>
#include <string_view>

namespace hop {

class SceneObject;
class Engine;
class Description;

/// One address per component type, so lookups by type need no run-time type information.
template <class T>
inline const char componentTypeKey = 0;

/// Anything attached to a scene object: behaviours and the engine's own components
/// (sprites, texts, bodies, colliders, buttons, ...). The object owns its components.
class Component {
public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    virtual ~Component() = default;

    // Components come from the engine's small-block pools (see engine/scene/Pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    SceneObject& object() const { return *object_; }
    bool attached() const { return object_ != nullptr; }
    Engine& engine() const { return *engine_; }
    /// The type's description: its name, settings, shared state and operations.
    const Description& description() const { return *description_; }
    /// The key of the type the component was described as (see componentTypeKey).
    const void* typeKey() const { return typeKey_; }
    bool isBehaviour() const { return behaviour_; }

private:
    friend class World;
    friend class SceneObject;
    friend class ObjectBuilder;
    void attach(SceneObject* object, const Description* description, Engine* engine);
    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    const Description* description_ = nullptr;
    const void* typeKey_ = nullptr;
    bool behaviour_ = false;
};

}  // namespace hop
