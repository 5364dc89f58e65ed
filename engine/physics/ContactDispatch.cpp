#include "engine/physics/ContactDispatch.h"

#include "engine/scene/World.h"

#include <algorithm>

namespace hop::physics {

// A solid pair that nobody hears of is in Box2D only to push the two apart.
void ContactDispatch::BeginContact(b2Contact* contact) {
    if (!collecting_) return;
    Shape* a = shapeOf(contact->GetFixtureA());
    Shape* b = shapeOf(contact->GetFixtureB());
    if (observed(*a, *b)) add(a, b);
}

void ContactDispatch::dispatch(World& w) {
    if (begins_.empty()) return;
    telling_.swap(begins_);  // `begins_` takes the emptied storage of the last dispatch
    std::vector<Begin>& list = telling_;
    std::sort(list.begin(), list.end(), [](const Begin& x, const Begin& y) {
        if (x.a->objectId != y.a->objectId) return x.a->objectId < y.a->objectId;
        if (x.b->objectId != y.b->objectId) return x.b->objectId < y.b->objectId;
        if (x.a->serial != y.a->serial) return x.a->serial < y.a->serial;
        return x.b->serial < y.b->serial;
    });
    // Every contact that began in this step is told, even when a hook before it destroys or
    // switches off one of its sides: a frog that lands on two hazards at once meets both.
    // What a hook does shows from the next step on, so the list is settled before any runs.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Begin c = list[i];  // list[i - 1] is still as sorted: only earlier places are written
        const bool repeat = i > 0 && c.a == list[i - 1].a && c.b == list[i - 1].b;
        if (!repeat && c.a->reportable() && c.b->reportable()) list[kept++] = c;
    }
    list.resize(kept);
    for (const Begin& c : list) w.reportContact(*c.a->object, *c.b->object, c.kind);
    list.clear();
}

}  // namespace hop::physics
