#pragma once
// The records the physics parts share: a collider and its fixture (Shape), a Box2D body and its
// colliders (Bound), a collider's shape in its body's frame (Geometry), and who hears of a
// collider's contacts (Interest), with the small reads of the scene they all make.

#include "platform/Components.h"
#include "platform/SceneObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace hop::physics {

struct Bound;

/// The tags of the other object that the contact hooks of one object's behaviours act on,
/// as ids of the tags seen so far.
struct Interest {
    bool anyTag = false;
    std::vector<uint32_t> tags;  // sorted
    bool covers(uint32_t tag) const { return anyTag || std::binary_search(tags.begin(), tags.end(), tag); }
    bool coversAny() const { return anyTag || !tags.empty(); }
};

/// A collider's shape in its body's frame, with the collider's object scale applied.
struct Geometry {
    ColliderShape shape = ColliderShape::Box;
    bool trigger = false;
    b2Vec2 center{0, 0};
    float angle = 0;
    b2Vec2 half{0, 0};
    float radius = 0;

    bool sameShape(const Geometry& o) const {
        return center.x == o.center.x && center.y == o.center.y && angle == o.angle && half.x == o.half.x &&
               half.y == o.half.y && radius == o.radius;
    }
    float thinnest() const { return shape == ColliderShape::Box ? 2 * std::min(half.x, half.y) : 2 * radius; }
};

/// One Collider component and its Box2D fixture (while it is switched on).
struct Shape {
    Collider* collider = nullptr;  // null once the object is removed
    SceneObject* object = nullptr;
    uint64_t objectId = 0;
    Bound* bound = nullptr;
    Shape* nextOfObject = nullptr;  // the next collider of the same object
    b2Fixture* fixture = nullptr;
    uint32_t serial = 0;  // new for every fixture made, so a switched-on collider is a new pair
    Geometry geometry;
    bool dead = false;
    // Colliders of other bodies that are not dynamic whose broadphase boxes overlap this
    // one's (kept both ways), as of the last time either box moved.
    std::vector<Shape*> near;
    int32 proxyId = -1;  // the fixture's entry in Box2D's broadphase
    b2AABB proxy;        // that entry's box when `near` was made
    bool listed = false;
    // Who hears of this collider's contacts, as of the start of the step: its object's tag
    // and what the hooks of its object's behaviours react to.
    const std::string* tagName = nullptr;  // the tag as last read (a key of the tag table)
    uint32_t tag = 0;
    const Interest* interest = nullptr;
    size_t componentCount = 0;  // the object's components when `interest` was worked out

    bool reportable() const {
        return !dead && collider->enabled && object->activeInHierarchy() && !object->isDestroyed();
    }
};

/// One Box2D body: a Body component's object, or the object of a collider without a Body.
struct Bound {
    SceneObject* object = nullptr;  // null once the object is removed
    Body* body = nullptr;           // null for a collider's own static body
    b2Body* b2 = nullptr;           // while the object is active
    b2BodyType type = b2_staticBody;  // b2's type
    std::vector<Shape*> shapes;
    b2Vec2 lastPos{0, 0};  // the object's pose as last exchanged with Box2D
    float lastAngle = 0;
    b2Transform start;  // the body's pose at the start of the step
    float startAngle = 0;
    float minExtent = std::numeric_limits<float>::infinity();
    float appliedMass = 0;
    bool mover = false;  // kinematic, or static that has been moved: meets static colliders
    bool dirty = false;  // moved or reshaped since the last overlap pass
    bool massDirty = false;
    bool extentDirty = false;
    bool resync = false;  // a shape changed in place: the broadphase needs telling
    bool dead = false;
};

/// Every body, in the order first seen: the order the passes visit them in.
using Bounds = std::vector<std::unique_ptr<Bound>>;

// An object's world pose. Most objects with bodies are roots, whose own fields are the answer.
inline Vec3 worldPosition(const SceneObject& o) { return o.parent() ? o.position() : o.localPosition(); }
inline float worldTurn(const SceneObject& o) {
    return (o.parent() ? o.worldRotationZ() : o.rotation().z) * kDegreesToRadians;
}

inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

inline Shape* shapeOf(b2Fixture* f) { return reinterpret_cast<Shape*>(f->GetUserData().pointer); }

// A hook hears of a pair when either object has a behaviour that reacts to the other's tag;
// nobody hears of any other pair, so it makes no contact.
inline bool observed(const Shape& x, const Shape& y) {
    return x.interest->covers(y.tag) || y.interest->covers(x.tag);
}

}  // namespace hop::physics
