#pragma once
// The engine's node: a named, tagged object in the scene with a transform, an active flag,
// a place in the parent/child hierarchy and its components.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/PoolAllocator.h"
#include "platform/Refs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hop {

class Engine;
class World;

using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
using ChildList = std::vector<SceneObject*, PoolAllocator<SceneObject*>>;

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();
    // Objects come from the engine's small-block pools (see engine/scene/Pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    /// Serial number in creation order, unique for the whole run (the trace and the state dump use it).
    uint64_t id() const { return id_; }
    ObjectRef ref() const { return ObjectRef(this); }
    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Tags compare exactly; case matters.
    const std::string& tag() const { return tag_; }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    void setTag(std::string tag);
    /// The template this object was made from, or empty for an object of the scene file.
    const std::string& templateName() const { return templateName_; }

    /// The object's own switch.
    bool activeSelf() const { return activeSelf_; }
    /// On when the object and all its parents are switched on.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off. The first time it becomes active its behaviours wake.
    void setActive(bool on);

    /// True once destruction was requested; the object goes at the end of the frame.
    bool isDestroyed() const { return destroyed_; }
    bool keptAcrossScenes() const { return keepAcrossScenes_; }

    SceneObject* parent() const { return parent_; }
    const ChildList& children() const { return children_; }
    /// The first direct child with this name, or null.
    SceneObject* findChild(std::string_view name) const;

    // Transform. Positions are in world units with y up; rotation is Euler angles in degrees
    // (z turns the object in the screen's plane; y spins it about the vertical axis).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 rotation() const { return rotation_; }
    void setRotation(Vec3 degrees) { rotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    /// World position: the local position carried through every parent's transform.
    Vec3 position() const;
    void setPosition(Vec3 world);
    /// Rotation about the depth axis in world space, in degrees.
    float worldRotationZ() const;
    /// Euler angles in world space: the parents' angles added to the object's own.
    Vec3 worldRotation() const;
    Vec3 worldScale() const;
    /// The object's own x and y axes in world space (unit length, scale not applied).
    Vec3 rightAxis() const;
    Vec3 upAxis() const;
    /// Moves the object by an offset along its own axes.
    void translateOwn(Vec3 offset);

    // Components.
    const ComponentList& components() const { return components_; }
    /// The first component of type T, or null. Engine component types are final and found by
    /// their type key alone; behaviour types may be subclassed, so a miss looks again by cast.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (c->typeKey() == &componentTypeKey<T>) return static_cast<T*>(c.get());
        if constexpr (!std::is_final_v<T>) {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    /// Components of type T on this object and its descendants, in hierarchy order.
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (c->typeKey() == &componentTypeKey<T>) {
                out.push_back(static_cast<T*>(c.get()));
            } else if constexpr (!std::is_final_v<T>) {
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
        for (const SceneObject* child : children_) child->collectInChildren(out, includeInactive);
    }

private:
    friend class World;
    friend class ObjectRef;
    friend class ObjectBuilder;
    SceneObject() = default;
    void updateActiveInHierarchy();

    World* world_ = nullptr;
    Engine* engine_ = nullptr;  // the same world, seen through the interface behaviours use
    uint64_t id_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templateName_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool woken_ = false;
    bool destroyed_ = false;
    bool keepAcrossScenes_ = false;
    bool committed_ = false;  // part of the running scene (not still being loaded)
    SceneObject* parent_ = nullptr;
    ChildList children_;
    Vec3 localPosition_{};
    Vec3 rotation_{};
    Vec3 localScale_{1, 1, 1};
    ComponentList components_;
};

}  // namespace hop
