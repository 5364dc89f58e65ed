#pragma once
// Finds a component by its exact described type: one pointer compare per component. Systems
// that look at every object as it comes to life use this; SceneObject::get also searches for
// subclasses (with dynamic_cast) whenever nothing matches exactly, which is slower on a miss.

#include "platform/SceneObject.h"

namespace hop {

template <class T>
T* exactComponent(const SceneObject& object) {
    for (const auto& c : object.components())
        if (c->typeKey() == &componentTypeKey<T>) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace hop
