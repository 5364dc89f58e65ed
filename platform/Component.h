#pragma once
#include <cstddef>
#include <string_view>

namespace hop {

class SceneObject;
class Engine;
class Description;

/// Anything attached to a scene object: behaviours and the engine's own components
/// (sprites, texts, bodies, colliders, buttons, ...). The object owns its components.
class Component {
public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;
    virtual ~Component() = default;

    // Components come from the engine's small-block pools (see engine/Pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    /// The type's description: its name, settings, shared state and operations.
    const Description& description() const { return *description_; }

private:
    friend class World;
    friend class SceneObject;
    friend class ObjectBuilder;
    SceneObject* object_ = nullptr;
    const Description* description_ = nullptr;
};

}  // namespace hop
