#include "engine/physics/OverlapSearch.h"

#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace hop::physics {

namespace {

// A body that moves further than its thinnest collider in one step may jump clean over
// something; such bodies are swept.
constexpr float kFastShare = 1.0f;

b2Sweep sweepOf(const b2Transform& from, float fromAngle, const b2Transform& to, float toAngle) {
    b2Sweep s;
    s.localCenter.SetZero();
    s.c0 = from.p;
    s.c = to.p;
    s.a0 = fromAngle;
    s.a = toAngle;
    s.alpha0 = 0;
    return s;
}

// Whether two colliders overlap as Box2D's b2TestOverlap decides it (the cores closer than
// the two skins, a polygon's skin being its small rounding radius), worked out directly for
// circles and boxes that stand square to the world, the usual case; Box2D's general
// distance routine does the rest.
bool overlaps(const Shape& a, const b2Transform& xa, const Shape& b, const b2Transform& xb) {
    const bool boxA = a.geometry.shape == ColliderShape::Box, boxB = b.geometry.shape == ColliderShape::Box;
    const bool squareA = !boxA || (xa.q.s == 0 && xa.q.c > 0 && a.geometry.angle == 0);
    const bool squareB = !boxB || (xb.q.s == 0 && xb.q.c > 0 && b.geometry.angle == 0);
    if (!squareA || !squareB) return b2TestOverlap(a.fixture->GetShape(), 0, b.fixture->GetShape(), 0, xa, xb);
    const b2Vec2 ca = b2Mul(xa, a.geometry.center), cb = b2Mul(xb, b.geometry.center);
    const b2Vec2 ha = boxA ? a.geometry.half : b2Vec2(0, 0), hb = boxB ? b.geometry.half : b2Vec2(0, 0);
    const float dx = std::max(0.0f, std::fabs(ca.x - cb.x) - ha.x - hb.x);
    const float dy = std::max(0.0f, std::fabs(ca.y - cb.y) - ha.y - hb.y);
    const float reach = (boxA ? b2_polygonRadius : a.geometry.radius) + (boxB ? b2_polygonRadius : b.geometry.radius) +
                        10 * b2_epsilon;
    return dx * dx + dy * dy < reach * reach;
}

// The broadphase itself, for its entries' own ids and boxes.
template <class F>
struct ProxyQuery {
    F f;
    bool QueryCallback(int32 proxyId) {
        f(proxyId);
        return true;
    }
};

const b2BroadPhase& broadphaseOf(const b2World& world) { return world.GetContactManager().m_broadPhase; }

b2Fixture* fixtureAt(const b2BroadPhase& broadphase, int32 proxyId) {
    return static_cast<b2FixtureProxy*>(broadphase.GetUserData(proxyId))->fixture;
}

template <class F>
void queryProxies(const b2BroadPhase& broadphase, const b2AABB& box, F f) {
    ProxyQuery<F> q{std::move(f)};
    broadphase.Query(&q, box);
}

bool sameBox(const b2AABB& x, const b2AABB& y) {
    return x.lowerBound.x == y.lowerBound.x && x.lowerBound.y == y.lowerBound.y &&
           x.upperBound.x == y.upperBound.x && x.upperBound.y == y.upperBound.y;
}

uint64_t pairKey(const Shape* x, const Shape* y) {
    const uint32_t lo = std::min(x->serial, y->serial), hi = std::max(x->serial, y->serial);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

OverlapSearch::OverlapSearch(const b2World& world, ContactDispatch& contacts) : world_(world), contacts_(contacts) {}

// Box2D makes no contacts between two bodies that are not dynamic. Those pairs are tested
// here, at the same moment Box2D tests its own (the start of the step), for the bodies that
// moved or changed since the last pass; pairs of two colliders that never move are left out.
// The candidates come from Box2D's broadphase, asked again only for a collider whose
// broadphase box has moved.
void OverlapSearch::overlapPass(const Bounds& bounds) {
    if (!relistMoved(bounds)) return;

    found_.clear();
    for (auto& bp : bounds) {
        Bound& b = *bp;
        if (!b.b2 || !b.dirty || b.type == b2_dynamicBody) continue;
        const b2Transform& xf = b.b2->GetTransform();
        for (Shape* s : b.shapes) {
            if (!s->fixture) continue;
            for (Shape* other : s->near) {
                const Bound& ob = *other->bound;
                if (ob.type == b2_dynamicBody || !(b.mover || ob.mover)) continue;
                if (ob.dirty && other->serial < s->serial) continue;  // tested from its side
                if (!overlaps(*s, xf, *other, ob.b2->GetTransform())) continue;
                found_.push_back({pairKey(s, other), s, other});
            }
        }
    }
    const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(found_.begin(), found_.end(), byKey);
    for (const Pair& f : found_)
        if (!std::binary_search(touching_.begin(), touching_.end(), f, byKey)) contacts_.add(f.a, f.b);
    // Pairs of two bodies that stayed put still touch; the rest touch if found again.
    std::erase_if(touching_, [](const Pair& p) { return p.a->bound->dirty || p.b->bound->dirty; });
    merged_.clear();
    std::merge(touching_.begin(), touching_.end(), found_.begin(), found_.end(), std::back_inserter(merged_), byKey);
    touching_.swap(merged_);
    for (auto& bp : bounds) bp->dirty = false;
}

// Brings the candidate lists up to date with the broadphase; tells whether any body that is
// not dynamic moved or changed since the last overlap pass.
bool OverlapSearch::relistMoved(const Bounds& bounds) {
    const b2BroadPhase& broadphase = broadphaseOf(world_);
    bool anyDirty = false;
    for (auto& bp : bounds) {
        Bound& b = *bp;
        if (!b.b2 || b.type == b2_dynamicBody) continue;
        anyDirty = anyDirty || b.dirty;
        for (Shape* s : b.shapes)
            if (s->fixture && (!s->listed || !sameBox(broadphase.GetFatAABB(s->proxyId), s->proxy))) relist(*s);
    }
    return anyDirty;
}

void OverlapSearch::relist(Shape& s) {
    unlist(s);
    const b2BroadPhase& broadphase = broadphaseOf(world_);
    if (s.proxyId < 0 || fixtureAt(broadphase, s.proxyId) != s.fixture) {
        s.proxyId = -1;
        queryProxies(broadphase, s.fixture->GetAABB(0), [&](int32 id) {
            if (fixtureAt(broadphase, id) == s.fixture) s.proxyId = id;
        });
        if (s.proxyId < 0) return;
    }
    s.listed = true;
    s.proxy = broadphase.GetFatAABB(s.proxyId);
    queryProxies(broadphase, s.proxy, [&](int32 id) {
        Shape* other = shapeOf(fixtureAt(broadphase, id));
        if (other->bound == s.bound || other->bound->type == b2_dynamicBody || !observed(s, *other)) return;
        s.near.push_back(other);
        other->near.push_back(&s);
    });
}

void OverlapSearch::unlist(Shape& s) {
    for (Shape* other : s.near) std::erase(other->near, &s);
    s.near.clear();
    s.listed = false;
}

void OverlapSearch::forgetPairs(const Shape& s) {
    std::erase_if(touching_, [&](const Pair& p) { return p.a == &s || p.b == &s; });
}

// Those pairs heard of now begin if they overlap (at this step); those heard of before and
// after go on as they were.
void OverlapSearch::rejudge(Shape& s) {
    Bound& b = *s.bound;
    if (b.type == b2_dynamicBody) return;
    std::erase_if(touching_, [&](const Pair& p) { return (p.a == &s || p.b == &s) && !observed(*p.a, *p.b); });
    unlist(s);  // listed again, with the pairs heard of now, by the overlap pass
    b.dirty = true;
}

// A body that moved further than its own thickness in one step may have passed clean
// through something. Box2D's continuous collision stops dynamic bodies at solid static
// and kinematic ones; every other pair a fast body swept over (triggers, two dynamic
// bodies, two bodies that are not dynamic) is found here by time of impact and reported
// as beginning in this step. The candidates are those whose broadphase boxes overlap the
// fast body's, which cover where each went in the step: Box2D's contacts for pairs with
// a dynamic body, and the candidate lists for the others.
void OverlapSearch::sweepPass(const Bounds& bounds) {
    bool listsFresh = false;
    for (auto& bp : bounds) {
        Bound& b = *bp;
        if (!b.b2 || b.type == b2_staticBody) continue;
        const b2Transform& end = b.b2->GetTransform();
        if ((end.p - b.start.p).Length() <= kFastShare * b.minExtent) continue;
        if (b.type != b2_dynamicBody && !listsFresh) {
            relistMoved(bounds);
            listsFresh = true;
        }
        for (Shape* s : b.shapes) {
            if (!s->fixture) continue;
            b2AABB box, last;
            s->fixture->GetShape()->ComputeAABB(&box, b.start, 0);
            s->fixture->GetShape()->ComputeAABB(&last, end, 0);
            box.Combine(last);
            for (const b2ContactEdge* e = b.b2->GetContactList(); e; e = e->next) {
                b2Fixture* fa = e->contact->GetFixtureA();
                b2Fixture* fb = e->contact->GetFixtureB();
                if (fa == s->fixture) sweep(b, *s, box, *shapeOf(fb));
                else if (fb == s->fixture) sweep(b, *s, box, *shapeOf(fa));
            }
            if (b.type != b2_dynamicBody)
                for (Shape* other : s->near) sweep(b, *s, box, *other);
        }
    }
}

void OverlapSearch::sweep(const Bound& b, Shape& s, const b2AABB& box, Shape& other) {
    if (!observed(s, other)) return;  // a solid pair in Box2D only for the push
    const Bound& ob = *other.bound;
    const bool solid = !s.geometry.trigger && !other.geometry.trigger;
    if (solid && (b.type == b2_dynamicBody) != (ob.type == b2_dynamicBody)) return;  // Box2D's own
    // Box2D keeps a box round where the other went in this step.
    if (!b2TestOverlap(box, other.fixture->GetAABB(0))) return;
    const b2Transform& end = b.b2->GetTransform();
    const b2Transform& otherEnd = ob.b2->GetTransform();
    if (overlaps(s, end, other, otherEnd)) return;  // reported as a touch at the next step
    b2TOIInput in;
    in.proxyA.Set(s.fixture->GetShape(), 0);
    in.proxyB.Set(other.fixture->GetShape(), 0);
    in.sweepA = sweepOf(b.start, b.startAngle, end, b.b2->GetAngle());
    in.sweepB = sweepOf(ob.start, ob.startAngle, otherEnd, ob.b2->GetAngle());
    in.tMax = 1;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    if (out.state == b2TOIOutput::e_touching && out.t > 0) contacts_.add(&s, &other);
}

}  // namespace hop::physics
