#pragma once

namespace hop {

class SceneObject;

enum class ContactKind { Trigger, Collision };

/// What a contact hook is told: the object on the other side. Its tag, position and body
/// are read from the object itself.
struct Contact {
    SceneObject& other;
    ContactKind kind;
};

}  // namespace hop
