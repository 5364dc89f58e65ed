#include "engine/physics/BodySync.h"

#include "engine/physics/PoseExchange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hop::physics {

namespace {

// Half sizes and radii are never smaller than this: Box2D cannot work with empty shapes.
constexpr float kSmallestExtent = 0.001f;

b2BodyType typeOf(const Bound& b) {
    if (!b.body) return b2_staticBody;
    switch (b.body->kind) {
        case BodyKind::Dynamic: return b2_dynamicBody;
        case BodyKind::Kinematic: return b2_kinematicBody;
        case BodyKind::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

float massOf(const Bound& b) {
    const float m = b.body ? b.body->mass : 1;
    return std::isfinite(m) && m > 0 ? m : 1;
}

Vec3 worldScaleOf(const SceneObject& o) { return o.parent() ? o.worldScale() : o.localScale(); }

// The collider's shape in its body's frame, as its settings and its object's pose say now.
Geometry geometryOf(const Shape& s) {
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

}  // namespace

namespace {

// Records made ahead, with room in their lists, so that the bodies and colliders of a busy
// stage come from them rather than from the heap while it is played.
constexpr size_t kRecordsAhead = 256;
constexpr size_t kNearAhead = 8;
constexpr size_t kShapesPerBodyAhead = 4;
constexpr size_t kSlotsAhead = 4096;

// Keeps the living records in order and moves the dead ones, cleared but with the room
// their list had, to the spares.
template <class Record>
void keepLiving(std::vector<std::unique_ptr<Record>>& records, std::vector<std::unique_ptr<Record>>& spares,
                std::vector<Shape*> Record::*list) {
    size_t kept = 0;
    for (auto& r : records) {
        if (!r->dead) {
            if (&records[kept] != &r) records[kept] = std::move(r);
            ++kept;
            continue;
        }
        std::vector<Shape*> room = std::move((*r).*list);
        room.clear();
        *r = Record{};
        (*r).*list = std::move(room);
        spares.push_back(std::move(r));
    }
    records.resize(kept);
}

}  // namespace

BodySync::BodySync(b2World& world, ContactInterest& interest, OverlapSearch& overlap)
    : world_(world), interest_(interest), overlap_(overlap) {}

// A scene without bodies (a title, a loading screen) never needs them, so they are made when
// the first body or collider arrives, while its scene loads.
void BodySync::makeRecordsAhead() {
    madeAhead_ = true;
    interest_.makeRecordsAhead();
    entries_.reserve(kSlotsAhead);
    bounds_.reserve(kRecordsAhead);
    shapes_.reserve(kRecordsAhead);
    arrivals_.reserve(kRecordsAhead);
    unplaced_.reserve(kRecordsAhead);
    spareBounds_.reserve(kRecordsAhead);
    spareShapes_.reserve(kRecordsAhead);
    for (size_t i = 0; i < kRecordsAhead; ++i) {
        spareBounds_.push_back(std::make_unique<Bound>());
        spareBounds_.back()->shapes.reserve(kShapesPerBodyAhead);
        spareShapes_.push_back(std::make_unique<Shape>());
        spareShapes_.back()->near.reserve(kNearAhead);
    }
}

// ----- Which objects have bodies and colliders -----

BodySync::Entry* BodySync::entryOf(const SceneObject& o) {
    const ObjectRef ref(&o);
    if (ref.slot() >= entries_.size()) return nullptr;
    Entry& e = entries_[ref.slot()];
    return e.generation != 0 && e.generation == ref.generation() ? &e : nullptr;
}

void BodySync::noteActivated(SceneObject& o) {
    if (entryOf(o) || (!o.get<Body>() && !o.get<Collider>())) return;
    if (!madeAhead_) makeRecordsAhead();
    arrivals_.push_back(o.ref());
}

void BodySync::adoptArrivals() {
    for (const ObjectRef& ref : arrivals_)
        if (SceneObject* o = ref.get(); o && !o->isDestroyed()) adopt(*o);
    arrivals_.clear();
}

BodySync::Entry& BodySync::adopt(SceneObject& o) {
    if (Entry* known = entryOf(o)) return *known;
    const ObjectRef ref(&o);
    if (ref.slot() >= entries_.size()) entries_.resize(ref.slot() + 1);
    Entry& e = entries_[ref.slot()];
    e = Entry{};
    e.generation = ref.generation();
    if (Body* body = o.get<Body>()) e.own = newBound(o, body);
    Shape** last = &e.shapes;
    for (const auto& c : o.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get())) {
            Shape* s = newShape();
            s->collider = collider;
            s->object = &o;
            s->objectId = o.id();
            *last = s;
            last = &s->nextOfObject;
            unplaced_.push_back(s);
        }
    return e;
}

Bound* BodySync::newBound(SceneObject& o, Body* body) {
    std::unique_ptr<Bound> b;
    if (spareBounds_.empty()) {
        b = std::make_unique<Bound>();
    } else {
        b = std::move(spareBounds_.back());
        spareBounds_.pop_back();
    }
    b->object = &o;
    b->body = body;
    bounds_.push_back(std::move(b));
    return bounds_.back().get();
}

Shape* BodySync::newShape() {
    std::unique_ptr<Shape> s;
    if (spareShapes_.empty()) {
        s = std::make_unique<Shape>();
    } else {
        s = std::move(spareShapes_.back());
        spareShapes_.pop_back();
    }
    shapes_.push_back(std::move(s));
    return shapes_.back().get();
}

// The body a collider belongs to: the nearest Body on its object or a parent, else a static
// body of the collider's own object.
Bound* BodySync::ownerFor(SceneObject& o) {
    for (SceneObject* p = &o; p; p = p->parent())
        if (p->get<Body>()) {
            Entry& e = adopt(*p);
            if (e.own && !e.own->dead) return e.own;
        }
    Entry& mine = adopt(o);
    if (!mine.own || mine.own->dead) mine.own = newBound(o, nullptr);
    return mine.own;
}

void BodySync::forget(SceneObject& o) {
    Entry* e = entryOf(o);
    if (!e) return;
    if (Bound* b = e->own) {
        b->dead = true;
        b->object = nullptr;
        b->body = nullptr;
    }
    for (Shape* s = e->shapes; s; s = s->nextOfObject) {
        s->dead = true;
        s->collider = nullptr;
        s->object = nullptr;
    }
    *e = Entry{};
    anyDead_ = true;
}

// ----- Box2D's bodies and fixtures follow the components -----

void BodySync::reconcile() {
    if (anyDead_) dropDead();

    // Placing one may adopt a parent with colliders of its own, which join the list.
    for (size_t i = 0; i < unplaced_.size(); ++i) {
        Shape* s = unplaced_[i];
        s->bound = ownerFor(*s->object);
        s->bound->shapes.push_back(s);
    }
    unplaced_.clear();

    for (auto& bp : bounds_) {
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

// The colliders of removed objects go; those of a removed body's children wait to be placed
// on another body.
void BodySync::dropDead() {
    anyDead_ = false;
    std::erase_if(unplaced_, [](const Shape* s) { return s->dead; });
    for (auto& s : shapes_)
        if (s->dead) {
            if (s->fixture) dropFixture(*s);
            if (s->bound) std::erase(s->bound->shapes, s.get());
        }
    keepLiving(shapes_, spareShapes_, &Shape::near);
    for (auto& b : bounds_)
        if (b->dead) {
            if (b->b2) dropBody(*b);
            for (Shape* s : b->shapes) {
                s->bound = nullptr;
                unplaced_.push_back(s);
            }
        }
    keepLiving(bounds_, spareBounds_, &Bound::shapes);
}

void BodySync::updateBody(Bound& b) {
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
        for (Shape* s : b.shapes) overlap_.unlist(*s);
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

void BodySync::makeBody(Bound& b) {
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
    b.b2 = world_.CreateBody(&def);
    b.type = def.type;
    b.lastPos.Set(p.x, p.y);
    b.lastAngle = angle;
    if (def.type == b2_kinematicBody) b.mover = true;
    b.dirty = b.massDirty = b.extentDirty = true;
}

void BodySync::dropBody(Bound& b) {
    for (Shape* s : b.shapes)
        if (s->fixture) {
            overlap_.unlist(*s);
            overlap_.forgetPairs(*s);
            s->fixture = nullptr;
        }
    world_.DestroyBody(b.b2);
    b.b2 = nullptr;
}

void BodySync::updateShape(Shape& s) {
    Bound& b = *s.bound;
    const bool wanted = b.b2 && s.collider->enabled && s.object->activeInHierarchy() && !s.object->isDestroyed();
    if (!wanted) {
        if (s.fixture) dropFixture(s);
        return;
    }
    const bool newHearers = interest_.readHearers(s);
    const Geometry g = geometryOf(s);
    if (s.fixture && (g.shape != s.geometry.shape || g.trigger != s.geometry.trigger)) dropFixture(s);
    if (!s.fixture) {
        makeFixture(s, g);
        return;
    }
    if (!g.sameShape(s.geometry)) reshape(s, g);
    if (newHearers) {
        // The collider's pairs are judged again: those nobody hears of any more end without a
        // word, those heard of now begin if they overlap (at this step), those heard of before
        // and after go on as they were.
        interest_.refilter(s);
        overlap_.rejudge(s);
    }
}

void BodySync::makeFixture(Shape& s, const Geometry& g) {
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
    def.filter = ContactInterest::filterOf(g.trigger, *s.interest);
    def.density = g.trigger ? 0.0f : 1.0f;  // the body's mass comes from its solid colliders' areas
    def.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    Bound& b = *s.bound;
    s.fixture = b.b2->CreateFixture(&def);
    s.proxyId = -1;
    s.serial = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    s.geometry = g;
    b.dirty = b.massDirty = b.extentDirty = true;
}

void BodySync::reshape(Shape& s, const Geometry& g) {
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

void BodySync::dropFixture(Shape& s) {
    overlap_.unlist(s);
    overlap_.forgetPairs(s);
    Bound& b = *s.bound;
    b.b2->DestroyFixture(s.fixture);
    s.fixture = nullptr;
    b.dirty = b.massDirty = b.extentDirty = true;
}

// The body's mass is the Body's setting, spread over its solid colliders as Box2D would spread
// their areas (which places the centre of mass and sets the turning inertia).
void BodySync::applyMass(Bound& b) {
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

}  // namespace hop::physics
