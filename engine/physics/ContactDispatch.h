#pragma once
// Begin contacts: noted while Box2D steps and by the engine's own overlap and sweep passes,
// then told to the hooks of both objects once the step is over, sorted by object id, so that
// a hook may create, destroy, switch and push anything.

#include "engine/physics/PhysicsShapes.h"

#include <box2d/box2d.h>

#include <utility>
#include <vector>

namespace hop {
class World;
}

namespace hop::physics {

class ContactDispatch final : public b2ContactListener {
public:
    /// Box2D calls this while it steps, and only then is the pair noted (if a hook hears of it).
    void BeginContact(b2Contact* contact) override;
    /// Lets Box2D's begins in: on for the step itself, off around it.
    void setCollecting(bool on) { collecting_ = on; }
    /// Notes a pair the engine found beginning in this step.
    void add(Shape* x, Shape* y) { begins_.push_back(ordered(x, y)); }
    /// Tells the hooks of each pair noted since the last call once, and forgets them.
    void dispatch(World& world);

private:
    struct Begin {
        Shape* a;
        Shape* b;
        ContactKind kind;
    };

    // The side with the lower object id (then fixture serial) first.
    static Begin ordered(Shape* x, Shape* y) {
        const bool swap = y->objectId < x->objectId || (y->objectId == x->objectId && y->serial < x->serial);
        if (swap) std::swap(x, y);
        const bool trigger = x->geometry.trigger || y->geometry.trigger;
        return {x, y, trigger ? ContactKind::Trigger : ContactKind::Collision};
    }

    bool collecting_ = false;
    std::vector<Begin> begins_;
    // Storage kept from step to step, so that dispatching asks nothing of the heap.
    std::vector<Begin> telling_;
};

}  // namespace hop::physics
