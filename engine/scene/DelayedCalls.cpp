#include "engine/scene/DelayedCalls.h"

#include "platform/Behaviour.h"
#include "platform/Describe.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace hop {

namespace {
static_assert((DelayedCalls::kSlots & (DelayedCalls::kSlots - 1)) == 0, "the wheel's size is a power of two");
constexpr size_t kSlotMask = DelayedCalls::kSlots - 1;
// Beyond this many slot lengths a call waits in the heap for good (about 10^9 years away).
constexpr double kFurthestTick = 0x1p60;
}  // namespace

// A slot is 1/128 s, a power of two, so the product is exact: a later due time never lands
// in an earlier slot.
int64_t DelayedCalls::tickOf(double due) const {
    const double tick = std::floor(due * (1.0 / kSlotSeconds));
    if (!(tick < kFurthestTick)) return static_cast<int64_t>(kFurthestTick);
    return std::max(cursor_, static_cast<int64_t>(tick));
}

void DelayedCalls::scheduleCall(Behaviour& behaviour, const OperationInfo& operation, float delaySeconds,
                                const CallArguments& arguments) {
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0.0;
    uint32_t index = free_;
    if (index != kNone) {
        free_ = calls_[index].next;
    } else {
        index = static_cast<uint32_t>(calls_.size());
        calls_.emplace_back();
    }
    Call& call = calls_[index];
    call.due = now_ + delay;
    call.sequence = nextSequence_++;
    call.owner = behaviour.object().ref();
    call.behaviour = &behaviour;
    call.operation = &operation;
    call.arguments = arguments;
    ++pending_;
    place(index);
}

void DelayedCalls::place(uint32_t index) {
    Call& call = calls_[index];
    const int64_t tick = tickOf(call.due);
    if (tick - cursor_ < static_cast<int64_t>(kSlots)) {
        uint32_t& first = slots_[static_cast<size_t>(tick) & kSlotMask];
        call.next = first;
        first = index;
        ++inWheel_;
    } else {
        later_.push_back({call.due, call.sequence, index});
        std::push_heap(later_.begin(), later_.end(), std::greater<>{});
    }
}

void DelayedCalls::takeFromHeap() {
    while (!later_.empty() && tickOf(later_.front().due) - cursor_ < static_cast<int64_t>(kSlots)) {
        std::pop_heap(later_.begin(), later_.end(), std::greater<>{});
        const uint32_t index = later_.back().call;
        later_.pop_back();
        place(index);
    }
}

void DelayedCalls::runDue() {
    // Calls scheduled from here on have later sequence numbers and wait for the next time.
    const uint64_t limit = nextSequence_;
    const int64_t nowTick = tickOf(now_);
    for (;;) {
        takeFromHeap();
        runSlot(limit);
        if (cursor_ >= nowTick) break;  // the slot of now keeps what is not due yet
        // Every call of a past slot was due: the slot is empty, and the wheel turns on.
        ++cursor_;
        if (inWheel_ == 0) cursor_ = std::min(nowTick, later_.empty() ? nowTick : tickOf(later_.front().due));
    }
}

void DelayedCalls::runSlot(uint64_t limit) {
    uint32_t& first = slots_[static_cast<size_t>(cursor_) & kSlotMask];
    if (first == kNone) return;
    running_.clear();
    for (uint32_t i = first; i != kNone; i = calls_[i].next) running_.push_back({calls_[i].due, calls_[i].sequence, i});
    first = kNone;
    inWheel_ -= running_.size();
    std::sort(running_.begin(), running_.end());

    size_t k = 0;
    for (; k < running_.size(); ++k) {
        const Key key = running_[k];
        if (key.due > now_ || key.sequence >= limit) break;
        // Copy the record and free it first: the call may schedule more, and move the records.
        const Call call = calls_[key.call];
        calls_[key.call].next = free_;
        free_ = key.call;
        --pending_;
        const SceneObject* owner = call.owner.get();
        if (!owner || owner->isDestroyed()) continue;
        if (trace_.on())
            trace_.emit("call", {{"id", owner->id()},
                                 {"behaviour", call.behaviour->description().name},
                                 {"op", call.operation->name}});
        call.operation->call(*call.behaviour, call.arguments);
    }
    // The rest are not due yet; they go back to the slot (which is the slot of now).
    for (; k < running_.size(); ++k) {
        const uint32_t index = running_[k].call;
        uint32_t& head = slots_[static_cast<size_t>(cursor_) & kSlotMask];
        calls_[index].next = head;
        head = index;
        ++inWheel_;
    }
}

}  // namespace hop
