#pragma once
// Setting value types that name other things: scenes, templates, sprites, sounds, scene
// objects and operations. The loader checks every such name against the content.

#include "platform/Math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace hop {

class SceneObject;
class Behaviour;
class Template;

/// The name of a scene in the content.
struct SceneName {
    std::string name;
    friend bool operator==(const SceneName&, const SceneName&) = default;
};

/// An object template, by name; resolved by the loader.
struct TemplateRef {
    std::string name;
    const Template* resolved = nullptr;
    explicit operator bool() const { return resolved != nullptr; }
    /// The local scale that the template gives its root object; (1, 1, 1) for an empty reference.
    Vec3 localScale() const;
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.name == b.name; }
};

/// A sprite picture of the content, by name. Two refs show the same picture when their names match.
struct SpriteRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

/// A sound effect or tune of the content, by name.
struct SoundRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const SoundRef&, const SoundRef&) = default;
};

namespace object_slots {
/// One entry of the table behind ObjectRef: the object in it, how often it was reused, and
/// whether the object is marked for destruction or gone (so that the engine's delayed calls
/// can tell from the entry alone whether a call still runs).
struct Slot {
    SceneObject* object = nullptr;
    uint32_t generation = 0;
    bool destroyed = false;
};
/// The table itself, kept by the engine; read here so that resolving a handle is inline.
extern Slot* table;
extern uint32_t tableSize;
}  // namespace object_slots

/// A non-owning handle to a scene object that knows when the object is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}  // NOLINT: null converts to an empty handle
    /// A handle converts from the object it names. (A template, so that it is read only where
    /// SceneObject is known: every file that has an object to convert.)
    template <class Object>
        requires std::is_same_v<std::remove_const_t<Object>, SceneObject>
    ObjectRef(Object* object) {  // NOLINT: implicit on purpose
        if (object) {
            slot_ = object->slot_;
            generation_ = object->generation_;
        }
    }

    /// The object, or null once it has been removed (or for an empty handle).
    SceneObject* get() const {
        if (generation_ == 0 || slot_ >= object_slots::tableSize) return nullptr;
        const object_slots::Slot& s = object_slots::table[slot_];
        return s.generation == generation_ ? s.object : nullptr;
    }
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live object
};

/// A named operation of a behaviour on some object, as bound to a button or slider.
struct OperationBinding {
    ObjectRef object;
    std::string behaviour;
    std::string operation;
    /// Calls the operation; does nothing for an empty binding or a removed object.
    void invoke() const;
    bool empty() const { return operation.empty(); }
};

}  // namespace hop
