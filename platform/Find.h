#pragma once
// Finding a component or behaviour of a type on scene objects. Every lookup is null-safe: an
// empty reference (a setting the scene data left empty), an object already gone, or an object
// without such a component all read as "none", so a fault of the data never takes a game down.

#include "platform/Engine.h"
#include "platform/Refs.h"
#include "platform/SceneObject.h"

#include <string_view>
#include <type_traits>

namespace hop {

/// The first component of type T on the object, or null.
template <class T>
T* findComponent(const SceneObject* object) {
    return object ? object->get<T>() : nullptr;
}

template <class T>
T* findComponent(const ObjectRef& object) {
    return findComponent<T>(object.get());
}

/// The first component of type T on the object for which `accept(component)` holds, or null.
template <class T, class Accept>
T* findComponent(const SceneObject& object, Accept accept) {
    for (const auto& component : object.components()) {
        T* typed = nullptr;
        if (component->typeKey() == &componentTypeKey<T>)
            typed = static_cast<T*>(component.get());
        else if constexpr (!std::is_final_v<T>)
            typed = dynamic_cast<T*>(component.get());
        if (typed && accept(*typed)) return typed;
    }
    return nullptr;
}

/// The first component of type T on the object itself, else on its descendants in hierarchy
/// order (each child and all of its descendants before the next child), inactive ones
/// included; null when none has one.
template <class T>
T* findComponentInChildren(const SceneObject* object) {
    if (!object) return nullptr;
    if (T* own = object->get<T>()) return own;
    for (const SceneObject* child : object->children())
        if (T* found = findComponentInChildren<T>(child)) return found;
    return nullptr;
}

template <class T>
T* findComponentInChildren(const ObjectRef& object) {
    return findComponentInChildren<T>(object.get());
}

/// The component of type T on the first active object tagged `tag` (in creation order); null
/// when no object has the tag or the first one has no such component.
template <class T>
T* findComponentByTag(Engine& engine, std::string_view tag) {
    return findComponent<T>(engine.findFirstByTag(tag));
}

}  // namespace hop
