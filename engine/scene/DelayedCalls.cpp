#include "engine/scene/DelayedCalls.h"

#include "platform/Behaviour.h"
#include "platform/Describe.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>

namespace hop {

namespace {
static_assert((DelayedCalls::kSlots & (DelayedCalls::kSlots - 1)) == 0, "the wheel's size is a power of two");
constexpr size_t kSlotMask = DelayedCalls::kSlots - 1;
constexpr int64_t kWheel = static_cast<int64_t>(DelayedCalls::kSlots);
// Beyond this many slot lengths a call waits in the heap for good (10^8 years away).
constexpr double kFurthestTick = 0x1p60;
// What an operation without parameters is given.
const CallArguments kNoArguments{};

uint64_t newSchedulerId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

DelayedCalls::DelayedCalls(TraceEvents& trace)
    // The block is left unwritten: a slot's calls are written as they are added, and the memory
    // is not touched before then (so making a world does not clear a quarter of a megabyte).
    : trace_(trace),
      id_(newSchedulerId()),
      block_(static_cast<Call*>(::operator new[](kSlots * kRoomPerSlot * sizeof(Call), std::align_val_t{64}))),
      counts_(std::make_unique<uint32_t[]>(kSlots)),
      grown_(kSlots) {
    later_.reserve(kRoomPerSlot * 64);
    spare_.reserve(2 * kSparesAhead);
    for (size_t i = 0; i < kSparesAhead; ++i)
        spare_.push_back({std::make_unique_for_overwrite<Call[]>(2 * kRoomPerSlot), 2 * kRoomPerSlot});
    operations_.reserve(kOperationsAhead);
    arguments_.reserve(kArgumentsAhead);
    freeArguments_.reserve(kArgumentsAhead);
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
    // Game time only moves on, so a due time is never before the wheel's cursor in play, and
    // its slot is the one of its own tick (tickOf sees to the rest, on the longer way).
    const double ticks = due * (1.0 / kSlotSeconds);
    const int64_t tick = ticks < kFurthestTick ? static_cast<int64_t>(ticks) : static_cast<int64_t>(kFurthestTick);
    const size_t slot = static_cast<size_t>(tick) & kSlotMask;
    // The common call: an operation without arguments that this scheduler has numbered, due
    // within the wheel's reach, into a slot with room. Everything else goes the longer way.
    // (An operation that takes arguments keeps this scheduler's id with kTakesArguments set.)
    const uint32_t count = counts_[slot];
    if (operation.scheduledBy != id_ || static_cast<uint64_t>(tick - cursor_) >= kSlots || count >= kRoomPerSlot)
        [[unlikely]] {
        scheduleOtherwise(behaviour, operation, due, tickOf(due), arguments);
        return;
    }
    counts_[slot] = count + 1;
    place(block_.get() + slot * kRoomPerSlot, count, due, behaviour, operation.scheduledAs);
}

void DelayedCalls::scheduleOtherwise(Behaviour& behaviour, const OperationInfo& operation, double due, int64_t tick,
                                     const CallArguments& arguments) {
    const uint32_t named = what(operation, arguments);
    if (tick - cursor_ >= kWheel) {
        wait(Call{due, &behaviour, behaviour.ownRef_, named, runs_});
        return;
    }
    const size_t slot = static_cast<size_t>(tick) & kSlotMask;
    Call* const last = &add(slot);
    const uint32_t count = countOf(counts_[slot]) - 1;
    place(last - count, count, due, behaviour, named);
}

// The new call is the last scheduled, so it goes behind every call of its slot due no later
// than it. Its fields are written where it lands (a record made aside and copied in would be
// read back before its writes are done).
void DelayedCalls::place(Call* calls, uint32_t count, double due, Behaviour& behaviour, uint32_t named) {
    Call* at = calls + count;
    for (; at > calls && due < at[-1].due; --at) *at = at[-1];
    at->due = due;
    at->behaviour = &behaviour;
    at->owner = behaviour.ownRef_;
    at->what = named;
    at->run = runs_;
    ++inWheel_;
}

uint32_t DelayedCalls::numberOf(const OperationInfo& operation) {
    // Each operation keeps the number the scheduler gave it, the first time it is scheduled.
    // (One scheduled by another world since keeps that world's: it is looked up again here.)
    const size_t at = static_cast<size_t>(std::find(operations_.begin(), operations_.end(), &operation) - operations_.begin());
    if (at == operations_.size()) operations_.push_back(&operation);
    operation.scheduledBy = operation.takesArguments() ? id_ | kTakesArguments : id_;
    operation.scheduledAs = static_cast<uint32_t>(at);
    return operation.scheduledAs;
}

uint32_t DelayedCalls::keepArguments(uint32_t operation, const CallArguments& arguments) {
    uint32_t at;
    if (!freeArguments_.empty()) {
        at = freeArguments_.back();
        freeArguments_.pop_back();
        arguments_[at] = {operation, arguments};
    } else {
        at = static_cast<uint32_t>(arguments_.size());
        arguments_.push_back({operation, arguments});
    }
    return kWithArguments | at;
}

void DelayedCalls::invokeWithArguments(const Call& call) {
    // The record is given back before the operation runs, which may schedule calls of its own.
    const uint32_t at = call.what & ~kWithArguments;
    const Arguments arguments = arguments_[at];
    freeArguments_.push_back(at);
    operations_[arguments.operation]->call(*call.behaviour, arguments.values);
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

void DelayedCalls::wait(const Call& call) {
    later_.push_back(Later{call, nextSequence_++});
    std::push_heap(later_.begin(), later_.end(), std::greater<>{});
}

void DelayedCalls::traceCall(const SceneObject& owner, const Call& call) {
    trace_.emit("call", {{"id", owner.id()}, {"behaviour", call.behaviour->description().name}, {"op", operationOf(call).name}});
}

void DelayedCalls::takeFromHeap() {
    while (!later_.empty() && tickOf(later_.front().call.due) - cursor_ < kWheel) {
        std::pop_heap(later_.begin(), later_.end(), std::greater<>{});
        // No call has been scheduled straight into its slot yet (the wheel has only now come
        // within reach of it), and the heap gives its calls in order: it goes at the end.
        add(static_cast<size_t>(tickOf(later_.back().call.due)) & kSlotMask) = later_.back().call;
        later_.pop_back();
        ++inWheel_;
    }
}

void DelayedCalls::dropCallsOfGone(bool all) {
    if (!all && later_.size() < std::max<size_t>(64, 2 * laterAfterDropping_)) return;
    auto gone = [this](const Call& call) {
        const SceneObject* owner = call.owner.get();
        if (owner && !owner->isDestroyed()) return false;
        forget(call);
        return true;
    };
    std::erase_if(later_, [&](const Later& later) { return gone(later.call); });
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
    // Calls scheduled from here on are marked with this run, and wait for the next.
    ++runs_;
    const int64_t nowTick = tickOf(now_);
    // Only the game sets the trace up, between frames: it cannot change while calls run.
    const bool tracing = trace_.on();
    for (;;) {
        if (!later_.empty()) takeFromHeap();
        // (A slot with storage of its own always has calls in it.)
        if (counts_[static_cast<size_t>(cursor_) & kSlotMask] != 0) {
            if (cursor_ < nowTick)
                tracing ? runPassedSlot<true>() : runPassedSlot<false>();
            else
                runSlot(tracing);
        }
        if (cursor_ >= nowTick) break;  // the slot of now keeps what is not due yet
        // Every call of a passed slot was due, so the slot is empty and the wheel turns on. With
        // nothing left in it, it turns straight to now: heap calls due by then all come into the
        // slot of now (never into a passed one).
        ++cursor_;
        if (inWheel_ == 0) cursor_ = nowTick;
    }
}

// (A prefetch never faults, whatever the address.)
void DelayedCalls::prefetchFor(const Call& next) {
    __builtin_prefetch(next.behaviour);
    __builtin_prefetch(reinterpret_cast<const char*>(object_slots::table) + sizeof(object_slots::Slot) * next.owner.slot());
}

template <bool tracing>
void DelayedCalls::runCall(const Call& call) {
    // The handle's table entry tells whether the object is gone or marked for destruction,
    // without a look at the object or the behaviour. (Every call's object had an entry, so the
    // table reaches its slot.)
    const object_slots::Slot& entry = object_slots::table[call.owner.slot()];
    if (entry.generation != call.owner.generation() || entry.destroyed) [[unlikely]] {
        forget(call);
        return;
    }
    if (tracing) traceCall(*entry.object, call);
    if (!(call.what & kWithArguments)) [[likely]]
        operations_[call.what]->call(*call.behaviour, kNoArguments);
    else
        invokeWithArguments(call);
}

template <bool tracing>
void DelayedCalls::runPassedSlot() {
    // The whole slot lies before now, so every call in it is due. None can come into it while
    // they run either: a call scheduled now is due now or later, in the slot of now or beyond.
    // So its calls stay where they are, and all of them run.
    const size_t slot = static_cast<size_t>(cursor_) & kSlotMask;
    const uint32_t count = countOf(counts_[slot]);
    const Call* const calls = callsOf(slot);
    for (uint32_t i = 0; i + 1 < count; ++i) {
        prefetchFor(calls[i + 1]);
        runCall<tracing>(calls[i]);
    }
    runCall<tracing>(calls[count - 1]);
    inWheel_ -= count;
    counts_[slot] &= kGrown;
    if (counts_[slot]) [[unlikely]]
        shrink(slot);  // gives its storage back
}

void DelayedCalls::runSlot(bool tracing) {
    const size_t slot = static_cast<size_t>(cursor_) & kSlotMask;
    const size_t count = countOf(counts_[slot]);
    // The slot is in order, and a call scheduled while these run lands behind every one of them
    // that is due: running them up to the first that is not due, or that was scheduled during
    // this run, is the whole order.
    size_t ran = 0;
    for (const Call* calls = callsOf(slot); ran < count; ++ran) {
        if (ran + 1 < count) prefetchFor(calls[ran + 1]);
        const Call& call = calls[ran];
        if (call.due > now_ || call.run == runs_) break;
        // The record is read before the operation runs, and not after: the operation may
        // schedule more into this slot, which moves its calls when it grows.
        tracing ? runCall<true>(call) : runCall<false>(call);
        calls = callsOf(slot);
    }
    inWheel_ -= ran;
    // Most often every call ran and none came into the slot meanwhile.
    if (counts_[slot] == ran) [[likely]] {
        counts_[slot] = 0;
        return;
    }
    keepRest(slot, static_cast<uint32_t>(ran));
}

void DelayedCalls::keepRest(size_t slot, uint32_t ran) {
    // The rest (not due yet, or scheduled while these ran) move to the front.
    const uint32_t left = countOf(counts_[slot]) - ran;
    if (ran != 0 && left != 0) {
        Call* const calls = callsOf(slot);
        std::copy(calls + ran, calls + ran + left, calls);
    }
    counts_[slot] -= ran;
    if (counts_[slot] & kGrown && left <= kRoomPerSlot) shrink(slot);
}

}  // namespace hop
