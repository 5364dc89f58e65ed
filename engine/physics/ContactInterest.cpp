/*
 * Turns an object's tag and its behaviours' contact hooks into small records that Box2D's pair
 * filter can compare cheaply. A changed tag or component count leads through `reread` to a tag
 * number and a shared `Interest`, both stored in the shape. `refilter` then packs that interest
 * into the fixture's category bits, so a shape has to be read before it is refiltered.
 * `ShouldCollide` decides from those bits where it can, and otherwise compares the two shapes'
 * tags and interests.
 */
#include "engine/physics/ContactInterest.h"

#include "platform/Describe.h"

#include <algorithm>

namespace hop::physics {

b2Filter ContactInterest::filterOf(bool trigger, const Interest& interest) {
    b2Filter f;
    // A trigger whose object hears of nothing gets 0, a solid that hears of something gets 3.
    f.categoryBits = static_cast<uint16>((trigger ? 0 : kSolidBit) | (interest.coversAny() ? kHearsBit : 0));
    return f;
}

namespace {
constexpr size_t kTagsAhead = 128;
constexpr size_t kTagLengthAhead = 32;
constexpr size_t kInterestsAhead = 64;
constexpr size_t kBehavioursAhead = 4;
constexpr size_t kHeardTagsAhead = 16;
}  // namespace

void ContactInterest::makeRecordsAhead() {
    // The tags' places are numbered from the start, so they are made before any is used.
    if (madeAhead_ || tagCount_ > 0 || !moreTags_.empty()) return;
    madeAhead_ = true;
    tags_.resize(kTagsAhead);
    for (std::string& t : tags_) t.reserve(kTagLengthAhead);
    interests_.reserve(kInterestsAhead);
    spareInterests_.reserve(kInterestsAhead);
    for (size_t i = 0; i < kInterestsAhead; ++i) {
        auto h = std::make_unique<Hearers>();
        h->behaviours.reserve(kBehavioursAhead);
        h->interest.tags.reserve(kHeardTagsAhead);
        spareInterests_.push_back(std::move(h));
    }
    hooked_.reserve(kBehavioursAhead);
}

// Overflow names are added only once `tags_` is full, so `tagCount_` no longer grows and their
// numbers hold: with 128 places used, the next new tags get 128 and 129.
std::pair<const std::string*, uint32_t> ContactInterest::numbered(const std::string& tag) {
    for (size_t i = 0; i < tagCount_; ++i)
        if (tags_[i] == tag) return {&tags_[i], static_cast<uint32_t>(i)};
    for (size_t i = 0; i < moreTags_.size(); ++i)
        if (moreTags_[i] == tag) return {&moreTags_[i], static_cast<uint32_t>(tagCount_ + i)};
    if (tagCount_ < tags_.size()) {
        const size_t id = tagCount_++;
        tags_[id] = tag;
        return {&tags_[id], static_cast<uint32_t>(id)};
    }
    moreTags_.push_back(tag);
    return {&moreTags_.back(), static_cast<uint32_t>(tagCount_ + moreTags_.size() - 1)};
}

bool ContactInterest::reread(Shape& s) {
    const SceneObject& o = *s.object;
    bool changed = false;
    if (!s.tagName || *s.tagName != o.tag()) {
        const auto [name, id] = numbered(o.tag());
        // A first read has no earlier name, so it doesn't count as a change.
        changed = s.tagName && id != s.tag;
        s.tagName = name;
        s.tag = id;
    }
    if (!s.interest || s.componentCount != o.components().size()) {
        const Interest* interest = interestOf(o);
        // Comparing addresses is enough: equal behaviour lists share one record, and records stay
        // put when `interests_` grows.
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
    // The match depends on order, so the same behaviours held in another order get a record of
    // their own.
    for (const auto& h : interests_)
        if (h->behaviours == hooked_) return &h->interest;
    std::unique_ptr<Hearers> made;
    if (spareInterests_.empty()) {
        made = std::make_unique<Hearers>();
    } else {
        made = std::move(spareInterests_.back());
        spareInterests_.pop_back();
    }
    made->behaviours.assign(hooked_.begin(), hooked_.end());
    Interest& interest = made->interest;
    for (const Description* d : hooked_) {
        interest.anyTag = interest.anyTag || d->reactsToAnyTag;
        for (const std::string& tag : d->contactTags) interest.tags.push_back(numbered(tag).second);
    }
    // `covers` searches by halves and needs sorted numbers; 5, 2, 5 becomes 2, 5.
    std::sort(interest.tags.begin(), interest.tags.end());
    interest.tags.erase(std::unique(interest.tags.begin(), interest.tags.end()), interest.tags.end());
    interests_.push_back(std::move(made));
    return &interests_.back()->interest;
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
    // A solid (1) and a hearing trigger (2) share no bit, so they go on to the tag check; two
    // solids share bit 1 and pair at once.
    if (a & b & kSolidBit) return true;
    if (!((a | b) & kHearsBit)) return false;  // neither object has a hook that hears of anything
    return observed(*shapeOf(fixtureA), *shapeOf(fixtureB));
}

}  // namespace hop::physics
