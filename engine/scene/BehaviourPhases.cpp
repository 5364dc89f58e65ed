#include "engine/scene/BehaviourPhases.h"

#include "platform/Describe.h"
#include "platform/SceneObject.h"

#include <algorithm>

namespace hop {

namespace {
// Room made ahead in the lists, so that the behaviours a stage makes while it is played fit.
constexpr size_t kBehavioursAhead = 1024;
}  // namespace

BehaviourPhases::BehaviourPhases() {
    toStart_.reserve(kBehavioursAhead);
    starting_.reserve(kBehavioursAhead);
}

void BehaviourPhases::add(Behaviour& b) {
    b.order_ = nextOrder_++;
    auto [bucket, made] = buckets_.try_emplace(b.description().priority);
    if (made) bucket->second.list.reserve(kBehavioursAhead);
    bucket->second.list.push_back(&b);
    toStart_.push_back(&b);
}

void BehaviourPhases::runStart() {
    if (toStart_.empty()) return;
    const uint64_t limit = nextOrder_;
    // Start steps may add behaviours (to toStart_), so walk a list of our own; the two swap
    // storage each frame instead of making a new one.
    starting_.swap(toStart_);
    std::sort(starting_.begin(), starting_.end(), [](const Behaviour* a, const Behaviour* b) {
        const int pa = a->description().priority, pb = b->description().priority;
        return pa != pb ? pa < pb : a->order_ < b->order_;
    });
    for (Behaviour* b : starting_) {
        if (b->object().isDestroyed()) continue;  // goes at the end of the frame, never started
        if (b->order_ >= limit || !b->live_) {
            toStart_.push_back(b);  // made during this phase, or switched off: later
            continue;
        }
        b->started_ = true;
        b->start();
    }
    starting_.clear();
}

void BehaviourPhases::runFrame() {
    // Behaviours made during this phase are appended behind the frozen counts and wait for the
    // next frame.
    for (auto& [priority, bucket] : buckets_) bucket.frozen = bucket.list.size();
    for (auto& [priority, bucket] : buckets_) {
        for (size_t i = 0; i < bucket.frozen; ++i) {
            Behaviour* b = bucket.list[i];
            if (b->live_ && b->started_) b->frame();
        }
        bucket.frozen = 0;
    }
}

void BehaviourPhases::forgetDestroyed() {
    auto destroyed = [](const Behaviour* b) { return b->object().isDestroyed(); };
    for (auto& [priority, bucket] : buckets_) std::erase_if(bucket.list, destroyed);
    std::erase_if(toStart_, destroyed);
}

}  // namespace hop
