#include "engine/physics/ContactInterest.h"

#include "platform/Describe.h"

#include <algorithm>

namespace hop::physics {

b2Filter ContactInterest::filterOf(bool trigger, const Interest& interest) {
    b2Filter f;
    f.categoryBits = static_cast<uint16>((trigger ? 0 : kSolidBit) | (interest.coversAny() ? kHearsBit : 0));
    return f;
}

const std::pair<const std::string, uint32_t>& ContactInterest::numbered(const std::string& tag) {
    return *tagIds_.try_emplace(tag, static_cast<uint32_t>(tagIds_.size())).first;
}

bool ContactInterest::reread(Shape& s) {
    const SceneObject& o = *s.object;
    bool changed = false;
    if (!s.tagName || *s.tagName != o.tag()) {
        const auto& [name, id] = numbered(o.tag());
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
const Interest* ContactInterest::interestOf(const SceneObject& o) {
    hooked_.clear();
    for (const auto& c : o.components())
        if (c->isBehaviour() && c->description().contactHooks) hooked_.push_back(&c->description());
    if (hooked_.empty()) return &nobody_;
    if (auto it = interests_.find(hooked_); it != interests_.end()) return it->second.get();
    auto interest = std::make_unique<Interest>();
    for (const Description* d : hooked_) {
        interest->anyTag = interest->anyTag || d->reactsToAnyTag;
        for (const std::string& tag : d->contactTags) interest->tags.push_back(numbered(tag).second);
    }
    std::sort(interest->tags.begin(), interest->tags.end());
    interest->tags.erase(std::unique(interest->tags.begin(), interest->tags.end()), interest->tags.end());
    return interests_.emplace(hooked_, std::move(interest)).first->second.get();
}

void ContactInterest::refilter(Shape& s) {
    s.fixture->SetFilterData(filterOf(s.geometry.trigger, *s.interest));  // and refilters its pairs
    refiltered_ = true;
}

bool ContactInterest::takeRefiltered() {
    const bool was = refiltered_;
    refiltered_ = false;
    return was;
}

// Two solid colliders always pair, for the push; triggers only when a hook hears of them.
bool ContactInterest::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const uint16 a = fixtureA->GetFilterData().categoryBits, b = fixtureB->GetFilterData().categoryBits;
    if (a & b & kSolidBit) return true;
    if (!((a | b) & kHearsBit)) return false;  // neither object has a hook that hears of anything
    return observed(*shapeOf(fixtureA), *shapeOf(fixtureB));
}

}  // namespace hop::physics
