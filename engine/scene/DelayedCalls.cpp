#include "engine/scene/DelayedCalls.h"

#include "engine/scene/BehaviourPhases.h"
#include "platform/Behaviour.h"
#include "platform/Describe.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace hop {

namespace {
static_assert((DelayedCalls::kSlots & (DelayedCalls::kSlots - 1)) == 0, "the wheel's size is a power of two");
constexpr size_t kSlotMask = DelayedCalls::kSlots - 1;
constexpr int64_t kWheel = static_cast<int64_t>(DelayedCalls::kSlots);
// Beyond this many slot lengths a call waits in the heap for good (10^8 years away).
constexpr double kFurthestTick = 0x1p60;

}  // namespace

DelayedCalls::DelayedCalls(TraceEvents& trace)
    // The block is left unwritten: a slot's calls are written as they are added, and the memory
    // is not touched before then (so making a world does not clear half a megabyte).
    : trace_(trace),
      block_(static_cast<Call*>(::operator new[](kSlots * kRoomPerSlot * sizeof(Call), std::align_val_t{64}))),
      counts_(std::make_unique<uint32_t[]>(kSlots)),
      grown_(kSlots) {
    later_.reserve(kRoomPerSlot * 64);
    spare_.reserve(2 * kSparesAhead);
    for (size_t i = 0; i < kSparesAhead; ++i)
        spare_.push_back({std::make_unique_for_overwrite<Call[]>(2 * kRoomPerSlot), 2 * kRoomPerSlot});
}

// The slot length is a power of two, so the product is exact: a later due time never lands
// in an earlier slot. (Due times are never negative, so the conversion rounds down.)
int64_t DelayedCalls::tickOf(double due) const {
    const double tick = due * (1.0 / kSlotSeconds);
    if (!(tick < kFurthestTick)) return static_cast<int64_t>(kFurthestTick);
    return std::max(cursor_, static_cast<int64_t>(tick));
}

void DelayedCalls::scheduleCall(Behaviour& behaviour, const OperationInfo& operation, float delaySeconds,
                                const CallArguments& arguments) {
    // (Neither a NaN nor an infinity passes both tests.)
    const double delay = delaySeconds > 0 && delaySeconds <= std::numeric_limits<float>::max() ? delaySeconds : 0.0;
    const double due = now_ + delay;
    // The behaviour keeps its object's handle, so scheduling need not read the object.
    if (behaviour.ownRef_.generation() == 0) behaviour.ownRef_ = behaviour.object().ref();
    const int64_t tick = tickOf(due);
    if (tick - cursor_ >= kWheel) {
        wait(due, behaviour, operation, arguments);
        return;
    }
    // The new call is the last scheduled, so it goes behind every call of its slot due no later
    // than it. Its fields are written where it lands (a record made aside and copied in would be
    // read back before its writes are done).
    const size_t slot = static_cast<size_t>(tick) & kSlotMask;
    Call* at = &add(slot);
    const Call* const first = at + 1 - countOf(counts_[slot]);
    for (; at > first && due < at[-1].due; --at) *at = at[-1];
    at->due = due;
    at->sequence = nextSequence_++;
    at->owner = behaviour.ownRef_;
    at->behaviour = &behaviour;
    at->operation = &operation;
    at->arguments = arguments;
    ++inWheel_;
}

DelayedCalls::Call& DelayedCalls::addGrown(size_t slot) {
    const uint32_t count = countOf(counts_[slot]);
    Grown& grown = grown_[slot];
    if (!(counts_[slot] & kGrown) || count == grown.capacity) {
        // A spare from a slot that has shrunk back into its room, or new storage when none is
        // spare or the slot needs more than the last one given back.
        Grown more;
        const auto fits = std::find_if(spare_.rbegin(), spare_.rend(), [&](const Grown& g) { return g.capacity > count; });
        if (fits != spare_.rend()) {
            std::swap(*fits, spare_.back());
            more = std::move(spare_.back());
            spare_.pop_back();
        } else {
            more.capacity = std::max<uint32_t>(2 * kRoomPerSlot, 2 * count);
            more.calls = std::make_unique_for_overwrite<Call[]>(more.capacity);
        }
        const Call* from = callsOf(slot);
        std::copy(from, from + count, more.calls.get());
        if (counts_[slot] & kGrown) spare_.push_back(std::move(grown));
        grown = std::move(more);
    }
    counts_[slot] = (count + 1) | kGrown;
    return grown.calls[count];
}

void DelayedCalls::shrink(size_t slot) {
    const uint32_t count = countOf(counts_[slot]);
    Grown& grown = grown_[slot];
    std::copy(grown.calls.get(), grown.calls.get() + count, block_.get() + slot * kRoomPerSlot);
    counts_[slot] = count;
    spare_.push_back(std::move(grown));
    grown = Grown{};
}

void DelayedCalls::wait(double due, Behaviour& behaviour, const OperationInfo& operation,
                        const CallArguments& arguments) {
    later_.push_back(Call{due, nextSequence_++, behaviour.ownRef_, &behaviour, &operation, arguments});
    std::push_heap(later_.begin(), later_.end(), std::greater<>{});
}

void DelayedCalls::traceCall(const SceneObject& owner, const Call& call) {
    trace_.emit("call", {{"id", owner.id()}, {"behaviour", call.behaviour->description().name}, {"op", call.operation->name}});
}

void DelayedCalls::takeFromHeap() {
    while (!later_.empty() && tickOf(later_.front().due) - cursor_ < kWheel) {
        std::pop_heap(later_.begin(), later_.end(), std::greater<>{});
        // Calls scheduled since this one may already wait in its slot: it goes in its place.
        const Call& call = later_.back();
        const size_t slot = static_cast<size_t>(tickOf(call.due)) & kSlotMask;
        Call* at = &add(slot);
        const Call* const first = at + 1 - countOf(counts_[slot]);
        for (; at > first && call < at[-1]; --at) *at = at[-1];
        *at = call;
        later_.pop_back();
        ++inWheel_;
    }
}

void DelayedCalls::dropCallsOfGone(bool all) {
    if (!all && later_.size() < std::max<size_t>(64, 2 * laterAfterDropping_)) return;
    auto gone = [](const Call& call) {
        const SceneObject* owner = call.owner.get();
        return !owner || owner->isDestroyed();
    };
    std::erase_if(later_, gone);
    std::make_heap(later_.begin(), later_.end(), std::greater<>{});
    laterAfterDropping_ = later_.size();
    if (!all || inWheel_ == 0) return;
    for (size_t slot = 0; slot < kSlots; ++slot) {
        const uint32_t count = countOf(counts_[slot]);
        if (count == 0) continue;
        Call* const first = callsOf(slot);
        const uint32_t kept = static_cast<uint32_t>(std::remove_if(first, first + count, gone) - first);
        inWheel_ -= count - kept;
        counts_[slot] = (counts_[slot] & kGrown) | kept;
        if (counts_[slot] & kGrown && kept <= kRoomPerSlot) shrink(slot);
    }
}

void DelayedCalls::runDue() {
    // Calls scheduled from here on have later sequence numbers and wait for the next time.
    const uint64_t limit = nextSequence_;
    const int64_t nowTick = tickOf(now_);
    for (;;) {
        if (!later_.empty()) takeFromHeap();
        if (countOf(counts_[static_cast<size_t>(cursor_) & kSlotMask]) != 0) runSlot(limit);
        if (cursor_ >= nowTick) break;  // the slot of now keeps what is not due yet
        // Every call of a passed slot was due, so the slot is empty and the wheel turns on. With
        // nothing left in it, it turns straight to now: heap calls due by then all come into the
        // slot of now (never into a passed one) and are sorted there.
        ++cursor_;
        if (inWheel_ == 0) cursor_ = nowTick;
    }
}

void DelayedCalls::runSlot(uint64_t limit) {
    const size_t slot = static_cast<size_t>(cursor_) & kSlotMask;
    const size_t count = countOf(counts_[slot]);
    // The slot is in order, and a call scheduled while these run lands behind every one of them
    // due no later than it: running them up to the first that is not due, or that was scheduled
    // meanwhile, is the whole order.
    size_t ran = 0;
    for (const Call* calls = callsOf(slot); ran < count; ++ran) {
        // Ask for the next call's handle entry and behaviour while this one runs: each is
        // elsewhere in memory. (A prefetch never faults, whatever the address.)
        if (ran + 1 < count) {
            const Call& next = calls[ran + 1];
            __builtin_prefetch(next.behaviour);
            __builtin_prefetch(reinterpret_cast<const char*>(object_slots::table) +
                               sizeof(object_slots::Slot) * next.owner.slot());
        }
        const Call& call = calls[ran];
        if (call.due > now_ || call.sequence >= limit) break;
        // The handle's table entry tells whether the object is gone or marked for destruction,
        // without a look at the object or the behaviour.
        const uint32_t at = call.owner.slot();
        if (at < object_slots::tableSize) {
            const object_slots::Slot& entry = object_slots::table[at];
            if (entry.generation == call.owner.generation() && entry.object && !entry.destroyed) {
                if (trace_.on()) traceCall(*entry.object, call);
                // The record is read before the operation runs, and not after: the operation
                // may schedule more into this slot, which moves its calls when it grows.
                call.operation->call(*call.behaviour, call.arguments);
                calls = callsOf(slot);
            }
        }
    }
    inWheel_ -= ran;
    // The rest (not due yet, or scheduled while these ran) move to the front.
    const uint32_t left = countOf(counts_[slot]) - static_cast<uint32_t>(ran);
    if (ran != 0 && left != 0) {
        Call* const calls = callsOf(slot);
        std::copy(calls + ran, calls + ran + left, calls);
    }
    counts_[slot] -= static_cast<uint32_t>(ran);
    if (counts_[slot] & kGrown && left <= kRoomPerSlot) shrink(slot);
}

}  // namespace hop
