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

// A few calls at a time, often in order already: insertion sort, which leaves a call that is
// in its place where it is.
template <class Call>
void sortCalls(Call* first, Call* last) {
    for (Call* i = first + 1; i < last; ++i) {
        if (!(*i < *(i - 1))) continue;
        const Call moving = *i;
        Call* j = i;
        for (; j > first && moving < *(j - 1); --j) *j = *(j - 1);
        *j = moving;
    }
}
}  // namespace

DelayedCalls::DelayedCalls(TraceEvents& trace)
    // The block is left unwritten: a slot's calls are written as they are added, and the memory
    // is not touched before then (so making a world does not clear half a megabyte).
    : trace_(trace), block_(std::make_unique_for_overwrite<Call[]>(kSlots * kRoomPerSlot)), slots_(kSlots) {
    for (size_t i = 0; i < kSlots; ++i) {
        slots_[i].calls = block_.get() + i * kRoomPerSlot;
        slots_[i].capacity = kRoomPerSlot;
    }
    later_.reserve(kRoomPerSlot * 64);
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
    ++pending_;
    if (tick - cursor_ >= kWheel) {
        wait(Call{due, nextSequence_++, behaviour.ownRef_, &behaviour, &operation, arguments});
        return;
    }
    Call& call = add(slots_[static_cast<size_t>(tick) & kSlotMask]);
    call.due = due;
    call.sequence = nextSequence_++;
    call.owner = behaviour.ownRef_;
    call.behaviour = &behaviour;
    call.operation = &operation;
    call.arguments = arguments;
    ++inWheel_;
}

void DelayedCalls::grow(Slot& slot) {
    const uint32_t capacity = std::max<uint32_t>(kRoomPerSlot, 2 * slot.capacity);
    auto calls = std::make_unique_for_overwrite<Call[]>(capacity);
    std::copy(slot.calls, slot.calls + slot.count, calls.get());
    slot.grown = std::move(calls);
    slot.calls = slot.grown.get();
    slot.capacity = capacity;
}

void DelayedCalls::wait(const Call& call) {
    later_.push_back(call);
    std::push_heap(later_.begin(), later_.end(), std::greater<>{});
}

void DelayedCalls::traceCall(const SceneObject& owner, const Call& call) {
    trace_.emit("call", {{"id", owner.id()}, {"behaviour", call.behaviour->description().name}, {"op", call.operation->name}});
}

void DelayedCalls::takeFromHeap() {
    while (!later_.empty() && tickOf(later_.front().due) - cursor_ < kWheel) {
        std::pop_heap(later_.begin(), later_.end(), std::greater<>{});
        add(slots_[static_cast<size_t>(tickOf(later_.back().due)) & kSlotMask]) = later_.back();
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
    const size_t before = later_.size();
    std::erase_if(later_, gone);
    std::make_heap(later_.begin(), later_.end(), std::greater<>{});
    pending_ -= before - later_.size();
    laterAfterDropping_ = later_.size();
    if (!all || inWheel_ == 0) return;
    for (Slot& slot : slots_) {
        if (slot.count == 0) continue;
        Call* const first = slot.calls;
        const size_t kept = static_cast<size_t>(std::remove_if(first, first + slot.count, gone) - first);
        inWheel_ -= slot.count - kept;
        pending_ -= slot.count - kept;
        slot.count = static_cast<uint32_t>(kept);
    }
}

void DelayedCalls::runDue() {
    // Calls scheduled from here on have later sequence numbers and wait for the next time.
    const uint64_t limit = nextSequence_;
    const int64_t nowTick = tickOf(now_);
    for (;;) {
        if (!later_.empty()) takeFromHeap();
        if (slots_[static_cast<size_t>(cursor_) & kSlotMask].count != 0) runSlot(limit);
        if (cursor_ >= nowTick) break;  // the slot of now keeps what is not due yet
        // Every call of a passed slot was due, so the slot is empty and the wheel turns on. With
        // nothing left in it, it turns straight to now: heap calls due by then all come into the
        // slot of now (never into a passed one) and are sorted there.
        ++cursor_;
        if (inWheel_ == 0) cursor_ = nowTick;
    }
}

void DelayedCalls::runSlot(uint64_t limit) {
    Slot& slot = slots_[static_cast<size_t>(cursor_) & kSlotMask];
    const size_t count = slot.count;
    // Calls scheduled while these run are added behind them, and none of them is due before
    // the next run: running the sorted ones up to the first that is not due is the whole order.
    sortCalls(slot.calls, slot.calls + count);
    size_t ran = 0;
    for (; ran < count; ++ran) {
        // Ask for the next call's behaviour and object handle while this one runs: each is
        // elsewhere in memory. (A prefetch of a place that is gone does no harm.)
        if (ran + 1 < count) {
            const Call& next = slot.calls[ran + 1];
            __builtin_prefetch(next.behaviour);
            __builtin_prefetch(object_slots::table + std::min(next.owner.slot(), object_slots::tableSize - 1));
        }
        // The record is read before the operation runs (which may schedule more into this slot
        // and move it), and not after.
        const Call& call = slot.calls[ran];
        if (call.due > now_ || call.sequence >= limit) break;
        const SceneObject* owner = call.owner.get();
        // A live behaviour's object is not marked for destruction; only the others need a look.
        if (!owner || (!BehaviourPhases::live(*call.behaviour) && owner->isDestroyed())) continue;
        if (trace_.on()) traceCall(*owner, call);
        call.operation->call(*call.behaviour, call.arguments);
    }
    inWheel_ -= ran;
    pending_ -= ran;
    // The rest (not due yet, or scheduled while these ran) move to the front.
    std::copy(slot.calls + ran, slot.calls + slot.count, slot.calls);
    slot.count -= static_cast<uint32_t>(ran);
}

}  // namespace hop
