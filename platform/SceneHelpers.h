#pragma once
// Small null-safe helpers the games share for the scene objects their settings name. A
// setting the scene data left empty is a fault of the data; these keep such a fault from
// taking the game down with it.

#include "platform/Components.h"
#include "platform/Find.h"
#include "platform/Math.h"
#include "platform/Refs.h"
#include "platform/SceneObject.h"

#include <string>

namespace hop {

/// Switches the object on or off; nothing for an empty reference.
inline void switchObject(const ObjectRef& object, bool on) {
    if (SceneObject* o = object.get()) o->setActive(on);
}

/// The object's world position, or the origin for an empty reference.
inline Vec3 positionOf(const ObjectRef& object) {
    const SceneObject* o = object.get();
    return o ? o->position() : Vec3{};
}

/// Writes the text label on the object itself, else the first one among its children.
inline void writeLabel(const ObjectRef& object, std::string text) {
    if (Text* label = findComponentInChildren<Text>(object)) label->setText(std::move(text));
}

/// The object's box-shaped trigger area: the first box trigger, else its first collider.
inline Collider* boxTriggerOf(const SceneObject& object) {
    const auto isBoxTrigger = [](const Collider& c) { return c.trigger && c.shape == ColliderShape::Box; };
    if (Collider* box = findComponent<Collider>(object, isBoxTrigger)) return box;
    return object.get<Collider>();
}

}  // namespace hop
