#include "engine/physics/Physics.h"

#include "engine/scene/World.h"
#include "platform/Components.h"
#include "platform/Describe.h"
#include "platform/SceneObject.h"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace hop {

namespace {

// Half sizes and radii are never smaller than this: Box2D cannot work with empty shapes.
constexpr float kSmallestExtent = 0.001f;
// A body that moves further than its thinnest collider in one step may jump clean over
// something; such bodies are swept.
constexpr float kFastShare = 1.0f;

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

b2BodyType typeOf(const Bound& b) {
    if (!b.body) return b2_staticBody;
    switch (b.body->kind) {
        case BodyKind::Dynamic: return b2_dynamicBody;
        case BodyKind::Kinematic: return b2_kinematicBody;
        case BodyKind::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

// An object's world pose. Most objects with bodies are roots, whose own fields are the answer.
Vec3 worldPosition(const SceneObject& o) { return o.parent() ? o.position() : o.localPosition(); }
float worldTurn(const SceneObject& o) {
    return (o.parent() ? o.worldRotationZ() : o.rotation().z) * kDegreesToRadians;
}
Vec3 worldScaleOf(const SceneObject& o) { return o.parent() ? o.worldScale() : o.localScale(); }

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Shape* shapeOf(b2Fixture* f) { return reinterpret_cast<Shape*>(f->GetUserData().pointer); }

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

struct Begin {
    Shape* a;
    Shape* b;
    ContactKind kind;
};

Begin makeBegin(Shape* x, Shape* y) {
    const bool swap = y->objectId < x->objectId || (y->objectId == x->objectId && y->serial < x->serial);
    if (swap) std::swap(x, y);
    const bool trigger = x->geometry.trigger || y->geometry.trigger;
    return {x, y, trigger ? ContactKind::Trigger : ContactKind::Collision};
}

// A hook hears of a pair when either object has a behaviour that reacts to the other's tag;
// nobody hears of any other pair, so it makes no contact.
bool observed(const Shape& x, const Shape& y) { return x.interest->covers(y.tag) || y.interest->covers(x.tag); }

// What the contact filter needs to know of a fixture at a glance, kept in the fixture's own
// Box2D filter data: whether it is solid and whether its object's hooks hear of anything.
constexpr uint16 kSolidBit = 0x1;
constexpr uint16 kHearsBit = 0x2;

b2Filter filterOf(bool trigger, const Interest& interest) {
    b2Filter f;
    f.categoryBits = static_cast<uint16>((trigger ? 0 : kSolidBit) | (interest.coversAny() ? kHearsBit : 0));
    return f;
}

uint64_t pairKey(const Shape* x, const Shape* y) {
    const uint32_t lo = std::min(x->serial, y->serial), hi = std::max(x->serial, y->serial);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

struct PhysicsSystem::Impl final : b2ContactListener, b2ContactFilter {
    struct Entry {
        Bound* own = nullptr;
        std::vector<Shape*> shapes;
    };

    explicit Impl(const WorldOptions& options)
        : world(b2Vec2(finiteOr(options.gravity.x, 0), finiteOr(options.gravity.y, 0))),
          step(options.fixedStep > 0 && std::isfinite(options.fixedStep) ? options.fixedStep : 1.0f / 60.0f),
          maxSteps(std::max(1, options.maxPhysicsStepsPerFrame)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // A resting body must still meet a collider switched on or moved onto it.
        world.SetAllowSleeping(false);
    }

    ~Impl() override {
        world.SetContactListener(nullptr);
        world.SetContactFilter(nullptr);
    }

    b2World world;
    float step;
    int maxSteps;
    double accumulator = 0;
    uint64_t steps = 0;
    bool stepping = false;
    bool anyDead = false;  // some object was removed since the last step

    std::vector<std::unique_ptr<Bound>> bounds;  // in the order first seen
    std::vector<std::unique_ptr<Shape>> shapes;
    std::unordered_map<const SceneObject*, Entry> entries;
    std::vector<ObjectRef> arrivals;  // activated, not yet looked at
    std::vector<Shape*> unplaced;     // colliders not yet given to a body
    uint32_t nextSerial = 1;
    struct Pair {
        uint64_t key;
        Shape* a;
        Shape* b;
    };
    std::vector<Pair> touching;  // by key: pairs without a dynamic body that overlap now
    std::vector<Begin> begins;
    // Storage kept from step to step, so that a frame in a scene that stays the same size
    // asks nothing of the heap.
    std::vector<Pair> found, merged;
    std::vector<Begin> telling;

    std::unordered_map<std::string, uint32_t> tagIds;  // every tag seen, numbered as first seen
    std::map<std::vector<const Description*>, std::unique_ptr<Interest>> interests;  // by hooked behaviours
    Interest nobody;  // an object without contact hooks
    std::vector<const Description*> hooked;
    bool refiltered = false;  // some collider's hearers changed since Box2D last paired fixtures

    // Box2D calls this while it steps: only note the pair. A solid pair that nobody hears of
    // is in Box2D only to push the two apart.
    void BeginContact(b2Contact* contact) override {
        if (!stepping) return;
        Shape* a = shapeOf(contact->GetFixtureA());
        Shape* b = shapeOf(contact->GetFixtureB());
        if (observed(*a, *b)) begins.push_back(makeBegin(a, b));
    }

    // Box2D asks this when two fixtures' boxes come to overlap, and again for a refiltered
    // fixture's pairs. Two solid colliders always pair, for the push; triggers only when a
    // hook hears of them.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
        const uint16 a = fixtureA->GetFilterData().categoryBits, b = fixtureB->GetFilterData().categoryBits;
        if (a & b & kSolidBit) return true;
        if (!((a | b) & kHearsBit)) return false;  // neither object has a hook that hears of anything
        return observed(*shapeOf(fixtureA), *shapeOf(fixtureB));
    }

    void run(World& w, float dt) {
        if (!(dt > 0) || !std::isfinite(dt)) return;
        accumulator += dt;
        int count = 0;
        // A hair of tolerance, so that frames that add up to a step in float make the step.
        while (accumulator >= step * (1 - 1e-5) && count < maxSteps) {
            fixedStep(w);
            accumulator -= step;
            ++count;
        }
        // Past the cap the game slows down rather than falling ever further behind: the
        // whole steps left over are dropped, the part of a step is kept.
        if (accumulator >= step) {
            accumulator -= std::floor(accumulator / step + 1e-5) * step;
            accumulator = std::max(accumulator, 0.0);
        }
    }

    void fixedStep(World& w) {
        adoptArrivals();
        reconcile();  // and carries the scene's poses, velocities and forces in
        overlapPass();
        if (refiltered) {
            // Pair refiltered fixtures now, as Box2D pairs new ones, so that a contact they now
            // make begins in this step, like one found by the overlap pass.
            const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
            refiltered = false;
        }
        stepping = true;
        world.Step(step, kVelocityIterations, kPositionIterations);
        stepping = false;
        writeBack();
        sweepPass();
        dispatch(w);
        ++steps;
    }

    // ----- Which objects have bodies and colliders -----

    void adoptArrivals() {
        for (const ObjectRef& ref : arrivals)
            if (SceneObject* o = ref.get(); o && !o->isDestroyed()) adopt(*o);
        arrivals.clear();
    }

    Entry& adopt(SceneObject& o) {
        if (auto it = entries.find(&o); it != entries.end()) return it->second;
        Entry& e = entries[&o];
        if (Body* body = o.get<Body>()) e.own = newBound(o, body);
        for (const auto& c : o.components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) {
                auto s = std::make_unique<Shape>();
                s->collider = collider;
                s->object = &o;
                s->objectId = o.id();
                e.shapes.push_back(s.get());
                unplaced.push_back(s.get());
                shapes.push_back(std::move(s));
            }
        return e;
    }

    Bound* newBound(SceneObject& o, Body* body) {
        auto b = std::make_unique<Bound>();
        b->object = &o;
        b->body = body;
        bounds.push_back(std::move(b));
        return bounds.back().get();
    }

    // The body a collider belongs to: the nearest Body on its object or a parent, else a
    // static body of the collider's own object.
    Bound* ownerFor(SceneObject& o) {
        for (SceneObject* p = &o; p; p = p->parent())
            if (p->get<Body>()) {
                Entry& e = adopt(*p);
                if (e.own && !e.own->dead) return e.own;
            }
        Entry& mine = adopt(o);
        if (!mine.own || mine.own->dead) mine.own = newBound(o, nullptr);
        return mine.own;
    }

    void forget(SceneObject& o) {
        auto it = entries.find(&o);
        if (it == entries.end()) return;
        if (Bound* b = it->second.own) {
            b->dead = true;
            b->object = nullptr;
            b->body = nullptr;
        }
        for (Shape* s : it->second.shapes) {
            s->dead = true;
            s->collider = nullptr;
            s->object = nullptr;
        }
        entries.erase(it);
        anyDead = true;
    }

    // ----- Box2D's bodies and fixtures follow the components -----

    void reconcile() {
        if (anyDead) {
            anyDead = false;
            std::erase_if(unplaced, [](const Shape* s) { return s->dead; });
            for (auto& s : shapes)
                if (s->dead) {
                    if (s->fixture) dropFixture(*s);
                    if (s->bound) std::erase(s->bound->shapes, s.get());
                }
            std::erase_if(shapes, [](const std::unique_ptr<Shape>& s) { return s->dead; });
            for (auto& b : bounds)
                if (b->dead) {
                    if (b->b2) dropBody(*b);
                    for (Shape* s : b->shapes) {
                        s->bound = nullptr;
                        unplaced.push_back(s);
                    }
                }
            std::erase_if(bounds, [](const std::unique_ptr<Bound>& b) { return b->dead; });
        }

        // Placing one may adopt a parent with colliders of its own, which join the list.
        for (size_t i = 0; i < unplaced.size(); ++i) {
            Shape* s = unplaced[i];
            s->bound = ownerFor(*s->object);
            s->bound->shapes.push_back(s);
        }
        unplaced.clear();

        for (auto& bp : bounds) {
            Bound& b = *bp;
            updateBody(b);
            for (Shape* s : b.shapes) updateShape(*s);
            if (!b.b2) continue;
            if (b.extentDirty) {
                b.extentDirty = false;
                b.minExtent = std::numeric_limits<float>::infinity();
                for (const Shape* s : b.shapes)
                    if (s->fixture) b.minExtent = std::min(b.minExtent, s->geometry.thinnest());
            }
            if (b.massDirty) applyMass(b);
            carryIn(b);
        }
    }

    void updateBody(Bound& b) {
        const bool alive = b.object->activeInHierarchy() && !b.object->isDestroyed();
        if (!alive) {
            if (b.b2) dropBody(b);
            return;
        }
        if (!b.b2) {
            makeBody(b);
            return;
        }
        if (!b.body) return;
        const b2BodyType type = typeOf(b);
        if (b.type != type) {
            for (Shape* s : b.shapes) unlist(*s);
            b.b2->SetType(type);
            b.type = type;
            if (type == b2_kinematicBody) b.mover = true;
            b.massDirty = b.dirty = true;
        }
        const float gravityScale = finiteOr(b.body->gravityScale, 1);
        if (b.b2->GetGravityScale() != gravityScale) b.b2->SetGravityScale(gravityScale);
        const float drag = std::max(0.0f, finiteOr(b.body->linearDrag, 0));
        if (b.b2->GetLinearDamping() != drag) b.b2->SetLinearDamping(drag);
        if (b.b2->IsFixedRotation() != b.body->fixedRotation) {
            b.b2->SetFixedRotation(b.body->fixedRotation);
            b.massDirty = true;
        }
        if (b.appliedMass != massOf(b)) b.massDirty = true;
    }

    static float massOf(const Bound& b) {
        const float m = b.body ? b.body->mass : 1;
        return std::isfinite(m) && m > 0 ? m : 1;
    }

    void makeBody(Bound& b) {
        b2BodyDef def;
        def.type = typeOf(b);
        const Vec3 p = worldPosition(*b.object);
        const float angle = worldTurn(*b.object);
        def.position.Set(p.x, p.y);
        def.angle = angle;
        if (b.body) {
            b.body->takeVelocitySet();  // the velocity it has now is the one it starts with
            if (def.type != b2_staticBody) def.linearVelocity.Set(b.body->velocity().x, b.body->velocity().y);
            def.gravityScale = finiteOr(b.body->gravityScale, 1);
            def.linearDamping = std::max(0.0f, finiteOr(b.body->linearDrag, 0));
            def.fixedRotation = b.body->fixedRotation;
        }
        def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
        b.b2 = world.CreateBody(&def);
        b.type = def.type;
        b.lastPos.Set(p.x, p.y);
        b.lastAngle = angle;
        if (def.type == b2_kinematicBody) b.mover = true;
        b.dirty = b.massDirty = b.extentDirty = true;
    }

    void dropBody(Bound& b) {
        for (Shape* s : b.shapes)
            if (s->fixture) {
                unlist(*s);
                forgetPairs(*s);
                s->fixture = nullptr;
            }
        world.DestroyBody(b.b2);
        b.b2 = nullptr;
    }

    void updateShape(Shape& s) {
        Bound& b = *s.bound;
        const bool wanted = b.b2 && s.collider->enabled && s.object->activeInHierarchy() && !s.object->isDestroyed();
        if (!wanted) {
            if (s.fixture) dropFixture(s);
            return;
        }
        const bool newHearers = readHearers(s);
        const Geometry g = geometryOf(s);
        if (s.fixture && (g.shape != s.geometry.shape || g.trigger != s.geometry.trigger)) dropFixture(s);
        if (!s.fixture) {
            makeFixture(s, g);
            return;
        }
        if (!g.sameShape(s.geometry)) reshape(s, g);
        if (newHearers) refilter(s);
    }

    // ----- Who hears of a collider's contacts -----

    // Reads the collider's object's tag and the contact interest of its behaviours; tells
    // whether either changed.
    bool readHearers(Shape& s) {
        const SceneObject& o = *s.object;
        bool changed = false;
        if (!s.tagName || *s.tagName != o.tag()) {
            const auto& [name, id] = *tagIds.try_emplace(o.tag(), static_cast<uint32_t>(tagIds.size())).first;
            changed = s.tagName && id != s.tag;
            s.tagName = &name;
            s.tag = id;
        }
        if (!s.interest || s.componentCount != o.components().size()) {
            const Interest* interest = interestOf(o);
            changed = changed || (s.interest && interest != s.interest);
            s.interest = interest;
            s.componentCount = o.components().size();
        }
        return changed;
    }

    // Contact hooks run on the behaviours of the object that carries the collider (not on its
    // parents'), so those are the ones whose interest counts.
    const Interest* interestOf(const SceneObject& o) {
        hooked.clear();
        for (const auto& c : o.components())
            if (c->isBehaviour() && c->description().contactHooks) hooked.push_back(&c->description());
        if (hooked.empty()) return &nobody;
        if (auto it = interests.find(hooked); it != interests.end()) return it->second.get();
        auto interest = std::make_unique<Interest>();
        for (const Description* d : hooked) {
            interest->anyTag = interest->anyTag || d->reactsToAnyTag;
            for (const std::string& tag : d->contactTags)
                interest->tags.push_back(tagIds.try_emplace(tag, static_cast<uint32_t>(tagIds.size())).first->second);
        }
        std::sort(interest->tags.begin(), interest->tags.end());
        interest->tags.erase(std::unique(interest->tags.begin(), interest->tags.end()), interest->tags.end());
        return interests.emplace(hooked, std::move(interest)).first->second.get();
    }

    // A collider's tag or its object's behaviours changed: its pairs are judged again. Those
    // nobody hears of any more end without a word; those heard of now begin if they overlap
    // (at this step); those heard of before and after go on as they were.
    void refilter(Shape& s) {
        s.fixture->SetFilterData(filterOf(s.geometry.trigger, *s.interest));  // and refilters its pairs
        refiltered = true;
        Bound& b = *s.bound;
        if (b.type == b2_dynamicBody) return;
        std::erase_if(touching, [&](const Pair& p) { return (p.a == &s || p.b == &s) && !observed(*p.a, *p.b); });
        unlist(s);  // listed again, with the pairs heard of now, by the overlap pass
        b.dirty = true;
    }

    Geometry geometryOf(const Shape& s) const {
        const SceneObject& o = *s.object;
        const Collider& c = *s.collider;
        const Bound& b = *s.bound;
        Geometry g;
        g.shape = c.shape;
        g.trigger = c.trigger;
        const Vec3 scale = worldScaleOf(o);
        const float sx = std::fabs(finiteOr(scale.x, 1)), sy = std::fabs(finiteOr(scale.y, 1));
        b2Vec2 at(0, 0);
        float turn = 0;
        if (&o != b.object) {
            // A collider on a child: where the child sits in its body's frame.
            const Vec3 p = worldPosition(o), bp = worldPosition(*b.object);
            const float bodyAngle = worldTurn(*b.object);
            at = b2MulT(b2Rot(bodyAngle), b2Vec2(p.x - bp.x, p.y - bp.y));
            turn = worldTurn(o) - bodyAngle;
        }
        const b2Vec2 offset(finiteOr(c.offset.x, 0) * sx, finiteOr(c.offset.y, 0) * sy);
        g.center = at + (turn == 0 ? offset : b2Mul(b2Rot(turn), offset));
        g.angle = turn;
        if (g.shape == ColliderShape::Box) {
            g.half.Set(std::max(kSmallestExtent, std::fabs(finiteOr(c.size.x, 0)) * sx / 2),
                       std::max(kSmallestExtent, std::fabs(finiteOr(c.size.y, 0)) * sy / 2));
        } else {
            g.radius = std::max(kSmallestExtent, std::fabs(finiteOr(c.radius, 0)) * std::max(sx, sy));
        }
        return g;
    }

    void makeFixture(Shape& s, const Geometry& g) {
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef def;
        if (g.shape == ColliderShape::Box) {
            box.SetAsBox(g.half.x, g.half.y, g.center, g.angle);
            def.shape = &box;
        } else {
            circle.m_p = g.center;
            circle.m_radius = g.radius;
            def.shape = &circle;
        }
        def.isSensor = g.trigger;
        def.filter = filterOf(g.trigger, *s.interest);
        def.density = g.trigger ? 0.0f : 1.0f;  // the body's mass comes from its solid colliders' areas
        def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
        Bound& b = *s.bound;
        s.fixture = b.b2->CreateFixture(&def);
        s.proxyId = -1;
        s.serial = nextSerial++;
        if (nextSerial == 0) nextSerial = 1;
        s.geometry = g;
        b.dirty = b.massDirty = b.extentDirty = true;
    }

    void reshape(Shape& s, const Geometry& g) {
        b2Shape* shape = s.fixture->GetShape();
        if (g.shape == ColliderShape::Box) {
            static_cast<b2PolygonShape*>(shape)->SetAsBox(g.half.x, g.half.y, g.center, g.angle);
        } else {
            auto* circle = static_cast<b2CircleShape*>(shape);
            circle->m_p = g.center;
            circle->m_radius = g.radius;
        }
        s.geometry = g;
        Bound& b = *s.bound;
        b.dirty = b.massDirty = b.extentDirty = b.resync = true;
    }

    void dropFixture(Shape& s) {
        unlist(s);
        forgetPairs(s);
        Bound& b = *s.bound;
        b.b2->DestroyFixture(s.fixture);
        s.fixture = nullptr;
        b.dirty = b.massDirty = b.extentDirty = true;
    }

    // The body's mass is the Body's setting, spread over its solid colliders as Box2D would
    // spread their areas (which places the centre of mass and sets the turning inertia).
    void applyMass(Bound& b) {
        b.massDirty = false;
        if (b.type != b2_dynamicBody) return;
        const float mass = massOf(b);
        b.b2->ResetMassData();
        b2MassData data;
        b.b2->GetMassData(&data);
        // Without a solid collider Box2D reports a stand-in mass of 1 with no inertia.
        bool solid = false;
        for (const b2Fixture* f = b.b2->GetFixtureList(); f; f = f->GetNext()) solid = solid || f->GetDensity() > 0;
        if (solid && data.mass > 0) {
            data.I *= mass / data.mass;
        } else {
            data.center.SetZero();
            data.I = 0;
        }
        data.mass = mass;
        b.b2->SetMassData(&data);
        b.appliedMass = mass;
    }

    // ----- Before the step: poses, velocities and forces from the scene -----

    // A pose changed outside physics (a tween, a behaviour, a moving parent) goes to Box2D as
    // a jump; a velocity a behaviour set, and the forces it added, go with it.
    void carryIn(Bound& b) {
        const Vec3 p = worldPosition(*b.object);
        const float angle = worldTurn(*b.object);
        if (p.x != b.lastPos.x || p.y != b.lastPos.y || angle != b.lastAngle) {
            b.b2->SetTransform(b2Vec2(p.x, p.y), angle);
            b.lastPos.Set(p.x, p.y);
            b.lastAngle = angle;
            b.dirty = true;
            if (b.type == b2_staticBody) b.mover = true;
        } else if (b.resync) {
            b.b2->SetTransform(b.b2->GetPosition(), b.b2->GetAngle());
        }
        b.resync = false;
        if (b.body) {
            if (b.body->takeVelocitySet() && b.type != b2_staticBody)
                b.b2->SetLinearVelocity(b2Vec2(b.body->velocity().x, b.body->velocity().y));
            const Vec2 force = b.body->takePendingForce();
            if (b.type == b2_dynamicBody && (force.x != 0 || force.y != 0))
                b.b2->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
        }
        b.start = b.b2->GetTransform();
        b.startAngle = b.b2->GetAngle();
    }

    // Box2D makes no contacts between two bodies that are not dynamic. Those pairs are
    // tested here, at the same moment Box2D tests its own (the start of the step), for
    // the bodies that moved or changed since the last pass; pairs of two colliders that
    // never move are left out. The candidates come from Box2D's broadphase, asked again
    // only for a collider whose broadphase box has moved.
    void overlapPass() {
        if (!relistMoved()) return;

        found.clear();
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
                    found.push_back({pairKey(s, other), s, other});
                }
            }
        }
        const auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
        std::sort(found.begin(), found.end(), byKey);
        for (const Pair& f : found)
            if (!std::binary_search(touching.begin(), touching.end(), f, byKey)) begins.push_back(makeBegin(f.a, f.b));
        // Pairs of two bodies that stayed put still touch; the rest touch if found again.
        std::erase_if(touching, [](const Pair& p) { return p.a->bound->dirty || p.b->bound->dirty; });
        merged.clear();
        std::merge(touching.begin(), touching.end(), found.begin(), found.end(), std::back_inserter(merged), byKey);
        touching.swap(merged);
        for (auto& bp : bounds) bp->dirty = false;
    }

    // Brings the candidate lists up to date with the broadphase; tells whether any body that
    // is not dynamic moved or changed since the last overlap pass.
    bool relistMoved() {
        const b2BroadPhase& broadphase = broadphaseOf(world);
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

    static bool sameBox(const b2AABB& x, const b2AABB& y) {
        return x.lowerBound.x == y.lowerBound.x && x.lowerBound.y == y.lowerBound.y &&
               x.upperBound.x == y.upperBound.x && x.upperBound.y == y.upperBound.y;
    }

    void relist(Shape& s) {
        unlist(s);
        const b2BroadPhase& broadphase = broadphaseOf(world);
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

    void forgetPairs(const Shape& s) {
        std::erase_if(touching, [&](const Pair& p) { return p.a == &s || p.b == &s; });
    }

    void unlist(Shape& s) {
        for (Shape* other : s.near) std::erase(other->near, &s);
        s.near.clear();
        s.listed = false;
    }

    // ----- After the step -----

    void writeBack() {
        for (auto& bp : bounds) {
            Bound& b = *bp;
            if (!b.b2 || b.type == b2_staticBody) continue;
            const b2Vec2 p = b.b2->GetPosition();
            const float angle = b.b2->GetAngle();
            if (p.x != b.start.p.x || p.y != b.start.p.y || angle != b.startAngle) {
                SceneObject& o = *b.object;
                o.setPosition({p.x, p.y, worldPosition(o).z});
                if (angle != b.startAngle) {
                    Vec3 r = o.rotation();
                    const float parentTurn = o.worldRotationZ() - r.z;
                    r.z = angle / kDegreesToRadians - parentTurn;
                    o.setRotation(r);
                }
                // Keep what the transform reads back, so that only real moves count as moves.
                const Vec3 now = worldPosition(o);
                b.lastPos.Set(now.x, now.y);
                b.lastAngle = worldTurn(o);
                b.dirty = true;
            }
            if (b.body) {
                const b2Vec2 v = b.b2->GetLinearVelocity();
                b.body->syncVelocity({v.x, v.y});
            }
        }
    }

    // A body that moved further than its own thickness in one step may have passed clean
    // through something. Box2D's continuous collision stops dynamic bodies at solid static
    // and kinematic ones; every other pair a fast body swept over (triggers, two dynamic
    // bodies, two bodies that are not dynamic) is found here by time of impact and reported
    // as beginning in this step. The candidates are those whose broadphase boxes overlap the
    // fast body's, which cover where each went in the step: Box2D's contacts for pairs with
    // a dynamic body, and the candidate lists for the others.
    void sweepPass() {
        bool listsFresh = false;
        for (auto& bp : bounds) {
            Bound& b = *bp;
            if (!b.b2 || b.type == b2_staticBody) continue;
            const b2Transform& end = b.b2->GetTransform();
            if ((end.p - b.start.p).Length() <= kFastShare * b.minExtent) continue;
            if (b.type != b2_dynamicBody && !listsFresh) {
                relistMoved();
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

    void sweep(const Bound& b, Shape& s, const b2AABB& box, Shape& other) {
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
        if (out.state == b2TOIOutput::e_touching && out.t > 0) begins.push_back(makeBegin(&s, &other));
    }

    // ----- The hooks -----

    void dispatch(World& w) {
        if (begins.empty()) return;
        telling.swap(begins);  // `begins` takes the emptied storage of the last dispatch
        std::vector<Begin>& list = telling;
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
};

PhysicsSystem::PhysicsSystem(const WorldOptions& options) : impl_(std::make_unique<Impl>(options)) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::onPhysics(World& world, float dt) { impl_->run(world, dt); }

void PhysicsSystem::onObjectActivated(SceneObject& object) {
    if (impl_->entries.count(&object)) return;
    if (object.get<Body>() || object.get<Collider>()) impl_->arrivals.push_back(object.ref());
}

void PhysicsSystem::onObjectRemoved(SceneObject& object) { impl_->forget(object); }

uint64_t PhysicsSystem::stepsTaken() const { return impl_->steps; }

int PhysicsSystem::box2dContacts() const { return impl_->world.GetContactCount(); }

}  // namespace hop
