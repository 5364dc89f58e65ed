#pragma once
// The delayed calls of the running game. The next seconds are a timing wheel of short slots,
// each a list of the calls falling due in it; the few calls further out wait in a heap until
// the wheel comes round to them. Scheduling a call and running it cost the same however many
// are waiting, and once the record store has grown to the most calls ever waiting at once,
// neither allocates.
//
// Order: by due time, then by scheduling order. A slot's calls are sorted by exactly that
// when their turn comes, and slots cover consecutive stretches of time, so two calls with
// different due times always run in the order of those times.

#include "engine/headless/Trace.h"
#include "platform/Engine.h"
#include "platform/Operation.h"
#include "platform/Refs.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hop {

class DelayedCalls final : public CallScheduler {
public:
    /// Each slot covers this much game time; a frame of 1/60 s passes about two.
    static constexpr double kSlotSeconds = 1.0 / 128;
    /// How many slots the wheel has: calls due up to 16 s ahead go straight into it.
    static constexpr size_t kSlots = 2048;

    explicit DelayedCalls(TraceEvents& trace) : trace_(trace), slots_(kSlots, kNone) {}
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    /// The game time now. Calls scheduled from here on fall due at this time plus their delay.
    void setTime(double now) { now_ = now; }
    double time() const { return now_; }

    void scheduleCall(Behaviour& behaviour, const OperationInfo& operation, float delaySeconds,
                      const CallArguments& arguments) override;

    /// Runs every call due by now, by due time, then by scheduling order, each traced as a
    /// "call" event. Calls scheduled while it runs wait for the next time it runs, whatever
    /// their delay; calls whose object is marked for destruction, or gone, never run.
    void runDue();

    /// Calls waiting to run, counting those of objects gone that have not fallen due yet.
    size_t pending() const { return pending_; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    /// One waiting call: a fixed-size record, its arguments inline.
    struct Call {
        double due = 0;
        uint64_t sequence = 0;
        ObjectRef owner;
        Behaviour* behaviour = nullptr;
        const OperationInfo* operation = nullptr;
        CallArguments arguments;
        uint32_t next = kNone;  // the next call in the same slot, or the next free record
    };
    /// A call's place in the order, for sorting a slot and for the heap.
    struct Key {
        double due;
        uint64_t sequence;
        uint32_t call;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : sequence < o.sequence; }
        bool operator>(const Key& o) const { return o < *this; }
    };

    /// The wheel's stretch of time (in slot lengths since the start of game time) for a due time.
    int64_t tickOf(double due) const;
    /// Puts a waiting call into its slot, or into the heap when its slot is beyond the wheel.
    void place(uint32_t call);
    /// Moves the heap's calls whose slots the wheel now reaches into the wheel.
    void takeFromHeap();
    /// Runs the due calls of the slot at the cursor; keeps those not due yet.
    void runSlot(uint64_t limit);

    TraceEvents& trace_;
    std::vector<Call> calls_;      // the records, waiting or free
    uint32_t free_ = kNone;        // first free record
    std::vector<uint32_t> slots_;  // first call of each slot (in no order)
    std::vector<Key> later_;       // calls beyond the wheel: a heap, earliest on top
    std::vector<Key> running_;     // the slot being run, sorted
    int64_t cursor_ = 0;           // the tick of the slot that runs next
    size_t inWheel_ = 0;
    size_t pending_ = 0;
    double now_ = 0;
    uint64_t nextSequence_ = 1;
};

}  // namespace hop
