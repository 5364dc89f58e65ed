#pragma once
// The contacts Box2D does not make. It pairs nothing without a dynamic body, so the pairs of
// kinematic and moved static colliders are found here through its broadphase; and a body fast
// enough to pass clean through something in one step is swept, so thin shots meet thin targets.

#include "engine/physics/ContactDispatch.h"
#include "engine/physics/PhysicsShapes.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace hop::physics {

class OverlapSearch {
public:
    /// Reads the broadphase of this world and notes what it finds with this dispatch.
    OverlapSearch(const b2World& world, ContactDispatch& contacts);

    /// Before the step: notes the pairs without a dynamic body that began to overlap since the
    /// last pass.
    void overlapPass(const Bounds& bounds);
    /// After the step: notes the pairs a fast body swept over without Box2D stopping it.
    void sweepPass(const Bounds& bounds);

    /// Takes the collider out of the candidate lists, its own and the others'.
    void unlist(Shape& s);
    /// Forgets the touching pairs of a collider whose fixture goes.
    void forgetPairs(const Shape& s);
    /// The collider's hearers changed: its pairs nobody hears of now end without a word, and its
    /// candidates are found again at the next pass.
    void rejudge(Shape& s);

private:
    struct Pair {
        uint64_t key;
        Shape* a;
        Shape* b;
    };

    bool relistMoved(const Bounds& bounds);
    void relist(Shape& s);
    void sweep(const Bound& b, Shape& s, const b2AABB& box, Shape& other);

    const b2World& world_;
    ContactDispatch& contacts_;
    std::vector<Pair> touching_;  // by key: pairs without a dynamic body that overlap now
    // Storage kept from pass to pass, so that a frame in a scene that stays the same size asks
    // nothing of the heap.
    std::vector<Pair> found_, merged_;
};

}  // namespace hop::physics
