#include "platform/SceneObject.h"

#include "engine/scene/Pool.h"
#include "engine/scene/World.h"
#include "platform/Behaviour.h"
#include "platform/Describe.h"

#include <cmath>

namespace hop {

namespace object_slots {

Slot* table = nullptr;
uint32_t tableSize = 0;

namespace {
// Slot 0 is never handed out, so a default ObjectRef names nothing.
std::vector<Slot> slots(1);
std::vector<uint32_t> freeSlots;

void publish() {
    table = slots.data();
    tableSize = static_cast<uint32_t>(slots.size());
}
}  // namespace

// Room made ahead for the objects of a busy stage.
constexpr size_t kSlotsAhead = 4096;

uint32_t acquire(SceneObject* object, uint32_t& generation) {
    if (slots.capacity() < kSlotsAhead) {
        slots.reserve(kSlotsAhead);
        freeSlots.reserve(kSlotsAhead);
        publish();
    }
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Room for every slot on the free list, so giving one back (as an object is
        // destroyed) never allocates.
        freeSlots.reserve(slots.capacity());
        publish();
    }
    slots[index].object = object;
    slots[index].destroyed = false;
    generation = ++slots[index].generation;
    if (generation == 0) generation = ++slots[index].generation;  // 0 never names a live object
    return index;
}

void release(uint32_t slot) {
    if (slot == 0 || slot >= slots.size()) return;
    slots[slot].object = nullptr;
    slots[slot].destroyed = true;
    freeSlots.push_back(slot);
}

}  // namespace object_slots


void OperationBinding::invoke() const {
    SceneObject* target = object.get();
    if (!target || operation.empty()) return;
    for (const auto& c : target->components()) {
        if (c->description().name != behaviour) continue;
        static_cast<Behaviour&>(*c).invoke(operation);
        return;
    }
}


void* Component::operator new(std::size_t size) { return pool::allocate(size); }
void Component::operator delete(void* block, std::size_t size) noexcept { pool::release(block, size); }
void* SceneObject::operator new(std::size_t size) { return pool::allocate(size); }
void SceneObject::operator delete(void* block, std::size_t size) noexcept { pool::release(block, size); }

SceneObject::~SceneObject() {
    if (slot_) object_slots::release(slot_);
}


void SceneObject::setTag(std::string tag) { tag_ = std::move(tag); }

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (world_ && committed_) world_->objectActiveChanged(*this, on);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

namespace {
// Turns a vector by Euler angles (degrees): about z first, then x, then y.
Vec3 rotate(const Vec3& v, const Vec3& degrees) {
    Vec3 r = v;
    if (degrees.z != 0) {
        const float a = degrees.z * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
        r = {r.x * c - r.y * s, r.x * s + r.y * c, r.z};
    }
    if (degrees.x != 0) {
        const float a = degrees.x * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
        r = {r.x, r.y * c - r.z * s, r.y * s + r.z * c};
    }
    if (degrees.y != 0) {
        const float a = degrees.y * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
        r = {r.x * c + r.z * s, r.y, -r.x * s + r.z * c};
    }
    return r;
}

Vec3 multiply(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
}  // namespace

// A parent's transform applies its scale, then its rotation, then its position. Depth is
// carried along unrotated, so turning a parent never moves its children in depth order.
Vec3 SceneObject::position() const {
    if (!parent_) return localPosition_;
    Vec3 local = multiply(localPosition_, parent_->worldScale());
    const float depth = local.z;
    local.z = 0;
    Vec3 turned = rotate(local, parent_->worldRotation());
    Vec3 base = parent_->position();
    return {base.x + turned.x, base.y + turned.y, base.z + depth};
}

void SceneObject::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    Vec3 base = parent_->position();
    Vec3 offset{world.x - base.x, world.y - base.y, 0};
    Vec3 rotationNow = parent_->worldRotation();
    // Undo the parent's rotation in reverse order: y, then x, then z.
    offset = rotate(offset, {0, -rotationNow.y, 0});
    offset = rotate(offset, {-rotationNow.x, 0, 0});
    offset = rotate(offset, {0, 0, -rotationNow.z});
    Vec3 scale = parent_->worldScale();
    auto divide = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    localPosition_ = {divide(offset.x, scale.x), divide(offset.y, scale.y), divide(world.z - base.z, scale.z)};
}

Vec3 SceneObject::worldRotation() const {
    if (!parent_) return rotation_;
    return parent_->worldRotation() + rotation_;
}

float SceneObject::worldRotationZ() const { return worldRotation().z; }

Vec3 SceneObject::worldScale() const {
    if (!parent_) return localScale_;
    return multiply(parent_->worldScale(), localScale_);
}

Vec3 SceneObject::rightAxis() const { return rotate({1, 0, 0}, worldRotation()); }
Vec3 SceneObject::upAxis() const { return rotate({0, 1, 0}, worldRotation()); }

void SceneObject::translateOwn(Vec3 offset) {
    Vec3 turned = rotate(offset, worldRotation());
    Vec3 p = position();
    setPosition({p.x + turned.x, p.y + turned.y, p.z + turned.z});
}

void SceneObject::updateActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
}

}  // namespace hop
