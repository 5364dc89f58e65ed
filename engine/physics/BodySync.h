#pragma once
// Box2D's bodies and fixtures follow the scene's Body and Collider components. Objects that
// carry them are adopted as they become active; before each step every body and fixture is
// made, changed or dropped to match, and the scene's poses are carried in.

#include "engine/physics/ContactInterest.h"
#include "engine/physics/OverlapSearch.h"
#include "engine/physics/PhysicsShapes.h"

#include "platform/SceneObject.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace hop::physics {

class BodySync {
public:
    /// Makes bodies in this world, reads hearers with `interest` and keeps `overlap`'s candidate
    /// lists and pairs clear of fixtures that go.
    BodySync(b2World& world, ContactInterest& interest, OverlapSearch& overlap);

    /// The object became active: if it carries a Body or a Collider, it is adopted at the next step.
    void noteActivated(SceneObject& o);
    /// The object is about to be deleted: its body and fixtures go at the next step.
    void forget(SceneObject& o);

    /// Takes in the objects activated since the last step.
    void adoptArrivals();
    /// Makes Box2D's bodies and fixtures match the components, and carries the scene's poses,
    /// velocities and forces in.
    void reconcile();

    /// Every body, in the order first seen.
    const Bounds& bounds() const { return bounds_; }

private:
    // The body an adopted object owns, and its colliders. Kept by the object's slot, so that
    // adopting and forgetting objects asks nothing of the heap once the slots are there.
    struct Entry {
        uint32_t generation = 0;  // of the object adopted in this slot; 0 when none is
        Bound* own = nullptr;
        Shape* shapes = nullptr;  // the first of its colliders, linked by Shape::nextOfObject
    };

    void makeRecordsAhead();
    Entry* entryOf(const SceneObject& o);
    Entry& adopt(SceneObject& o);
    Bound* newBound(SceneObject& o, Body* body);
    Shape* newShape();
    Bound* ownerFor(SceneObject& o);
    void dropDead();

    void updateBody(Bound& b);
    void makeBody(Bound& b);
    void dropBody(Bound& b);

    void updateShape(Shape& s);
    void makeFixture(Shape& s, const Geometry& g);
    void reshape(Shape& s, const Geometry& g);
    void dropFixture(Shape& s);
    void applyMass(Bound& b);

    b2World& world_;
    ContactInterest& interest_;
    OverlapSearch& overlap_;
    Bounds bounds_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    std::vector<Entry> entries_;  // by object slot
    // Records of removed bodies and colliders, cleared and kept for the next ones (with the
    // room their lists had), so a stage that keeps making and removing objects reuses them.
    std::vector<std::unique_ptr<Bound>> spareBounds_;
    std::vector<std::unique_ptr<Shape>> spareShapes_;
    std::vector<ObjectRef> arrivals_;  // activated, not yet looked at
    std::vector<Shape*> unplaced_;     // colliders not yet given to a body
    uint32_t nextSerial_ = 1;
    bool anyDead_ = false;  // some object was removed since the last step
    bool madeAhead_ = false;
};

}  // namespace hop::physics
