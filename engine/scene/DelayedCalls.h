#pragma once
// The delayed calls of the running game. The next seconds are a timing wheel of short slots,
// each holding the calls that fall due in it; the few calls further out wait in a heap until
// the wheel comes round to them. Scheduling a call and running it cost the same however many
// are waiting. Every slot starts with room for a few calls, side by side in one block made
// with the wheel (so neighbouring slots are neighbours in memory too). A slot that needs more
// moves into storage of its own, taken from spares made with the wheel, and gives it back once
// its calls fit its room again; scheduling allocates only when more slots overflow at once,
// or by more, than the spares have room for.
//
// Order: by due time, then by scheduling order. A slot's calls are kept in exactly that order:
// a new call is the last scheduled, so it goes behind every call of its slot due no later than
// it (usually at the end, or a place or two before it); and the heap's calls for a slot come
// into it, in their own order, as the wheel comes within reach of that slot, which is before
// any call can be scheduled straight into it. The slots cover consecutive stretches of time,
// so two calls with different due times always run in the order of those times.

#include "engine/headless/Trace.h"
#include "platform/Engine.h"
#include "platform/Operation.h"
#include "platform/Refs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace hop {

class SceneObject;

class DelayedCalls final : public CallScheduler {
public:
    /// Each slot covers this much game time (a power of two); a frame of 1/60 s passes about four.
    static constexpr double kSlotSeconds = 1.0 / 256;
    /// How many slots the wheel has: calls due up to 8 s ahead go straight into it.
    static constexpr size_t kSlots = 2048;

    /// Room each slot has from the start, in calls.
    static constexpr uint32_t kRoomPerSlot = 4;

    explicit DelayedCalls(TraceEvents& trace);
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
    size_t pending() const { return inWheel_ + later_.size(); }

    /// Objects were removed. A call of an object gone never runs, but one due far ahead would
    /// wait in the heap for nothing until then (a turtle that never dives waits 100000 s): with
    /// `all` (a new scene) every such call goes at once, from the wheel too; otherwise those in
    /// the heap go once it has doubled since they last went, so a scene that destroys objects
    /// all the time pays little for it, and the wheel's run off within its 8 s.
    void dropCallsOfGone(bool all);

private:
    /// One waiting call in the wheel: 32 bytes, two to a cache line. The operation is named by
    /// its number here, and the arguments of an operation that takes any wait in a record of
    /// their own, so the common call (one without) is all in its record.
    struct Call {
        double due;
        Behaviour* behaviour;
        ObjectRef owner;
        uint32_t what;  // the operation's number, or kWithArguments and its arguments' record
        uint32_t run;   // the run of the due calls it was scheduled before or during (runs_)
    };
    static_assert(sizeof(Call) == 32, "two call records to a cache line");
    static constexpr uint32_t kWithArguments = 1u << 31;
    /// Set in the scheduler's id as an operation that takes arguments keeps it, so that one
    /// compare tells the common call: one of an operation without them, numbered here.
    static constexpr uint64_t kTakesArguments = 1ull << 63;
    /// The arguments of one waiting call, and its operation.
    struct Arguments {
        uint32_t operation;
        CallArguments values;
    };
    /// A call beyond the wheel, with its full scheduling order: by due time, then by that.
    struct Later {
        Call call;
        uint64_t sequence;
        bool operator>(const Later& o) const {
            return call.due != o.call.due ? call.due > o.call.due : sequence > o.sequence;
        }
    };
    /// The wheel's block, on cache-line boundaries so that records never straddle two lines.
    struct FreeLines {
        void operator()(Call* calls) const { ::operator delete[](calls, std::align_val_t{64}); }
    };
    /// Storage a slot that outgrew its room may take: enough for the slots of a busy stretch
    /// overflowing at once, so that play does not allocate. The same goes for arguments.
    static constexpr size_t kSparesAhead = 64;
    static constexpr size_t kArgumentsAhead = 256;
    /// Room for the numbers of every operation a game schedules (the operation first scheduled
    /// a minute into a stage takes its number without allocating).
    static constexpr size_t kOperationsAhead = 512;

    /// How many calls wait in a slot, with kGrown set once the slot has storage of its own. The
    /// counts sit side by side apart from everything else, so scheduling into a slot that has
    /// room reads nothing but its count.
    static constexpr uint32_t kGrown = 1u << 31;
    /// A slot that outgrew its room in the wheel's block: storage of its own until its calls fit
    /// the room again.
    struct Grown {
        std::unique_ptr<Call[]> calls;
        uint32_t capacity = 0;
    };

    /// The wheel's stretch of time (in slot lengths since game time 0) for a due time; never
    /// one the wheel has passed.
    int64_t tickOf(double due) const;
    Call& add(size_t slot) {
        const uint32_t count = counts_[slot];
        if (count >= kRoomPerSlot) [[unlikely]]
            return addGrown(slot);
        counts_[slot] = count + 1;
        return block_[slot * kRoomPerSlot + count];
    }
    static uint32_t countOf(uint32_t count) { return count & ~kGrown; }
    /// Where a slot's calls are.
    Call* callsOf(size_t slot) const {
        return counts_[slot] & kGrown ? grown_[slot].calls.get() : block_.get() + slot * kRoomPerSlot;
    }
    /// What a call's record says of its operation: its number here, and where its arguments wait.
    uint32_t what(const OperationInfo& operation, const CallArguments& arguments) {
        const uint32_t number =
            (operation.scheduledBy & ~kTakesArguments) == id_ ? operation.scheduledAs : numberOf(operation);
        return operation.takesArguments() ? keepArguments(number, arguments) : number;
    }
    const OperationInfo& operationOf(const Call& call) const {
        return *operations_[call.what & kWithArguments ? arguments_[call.what & ~kWithArguments].operation : call.what];
    }
    /// Gives back a dropped call's arguments.
    void forget(const Call& call) {
        if (call.what & kWithArguments) freeArguments_.push_back(call.what & ~kWithArguments);
    }
    // Out of the way of the common case: numbering an operation, keeping arguments, growing a
    // slot, the heap, the trace.
    [[gnu::noinline]] void scheduleOtherwise(Behaviour& behaviour, const OperationInfo& operation, double due,
                                             int64_t tick, const CallArguments& arguments);
    /// Puts a new call among the `count` calls of a slot, which has room for one more.
    [[gnu::always_inline]] inline void place(Call* calls, uint32_t count, double due, Behaviour& behaviour,
                                             uint32_t named);
    [[gnu::noinline]] uint32_t numberOf(const OperationInfo& operation);
    [[gnu::noinline]] uint32_t keepArguments(uint32_t operation, const CallArguments& arguments);
    /// Runs a call of an operation that takes arguments, giving their record back first.
    [[gnu::noinline]] void invokeWithArguments(const Call& call);
    [[gnu::noinline]] Call& addGrown(size_t slot);
    /// Moves the calls of a grown slot that fit its room back into it, and keeps its storage
    /// for the next slot that outgrows its room.
    [[gnu::noinline]] void shrink(size_t slot);
    /// After a slot's run: moves the calls that did not run, and any scheduled into it
    /// meanwhile, to its front.
    [[gnu::noinline]] void keepRest(size_t slot, uint32_t ran);
    [[gnu::noinline]] void wait(const Call& call);
    [[gnu::noinline]] void traceCall(const SceneObject& owner, const Call& call);
    /// Moves the heap's calls whose slots the wheel now reaches into the wheel.
    void takeFromHeap();
    /// Runs the due calls of the slot at the cursor and keeps those not due yet.
    [[gnu::always_inline]] inline void runSlot(bool tracing);
    /// Runs every call of the slot at the cursor, which lies wholly before now.
    template <bool tracing>
    [[gnu::always_inline]] inline void runPassedSlot();
    /// Runs one due call, unless its object is gone or marked for destruction.
    template <bool tracing>
    [[gnu::always_inline]] inline void runCall(const Call& call);
    /// Asks for the next call's behaviour and handle entry while this one runs: each is
    /// elsewhere in memory.
    [[gnu::always_inline]] static inline void prefetchFor(const Call& next);

    TraceEvents& trace_;
    const uint64_t id_;  // this scheduler's own, for the operation numbers it keeps in each operation
    std::unique_ptr<Call[], FreeLines> block_;  // every slot's first room
    std::unique_ptr<uint32_t[]> counts_;        // every slot's count (see kGrown)
    std::vector<Grown> grown_;
    std::vector<Grown> spare_;  // storage given back by slots that shrank
    std::vector<Later> later_;  // calls beyond the wheel: a heap, earliest on top
    std::vector<const OperationInfo*> operations_;  // by number
    std::vector<Arguments> arguments_;
    std::vector<uint32_t> freeArguments_;
    int64_t cursor_ = 0;  // the tick of the slot that runs next
    size_t inWheel_ = 0;
    size_t laterAfterDropping_ = 0;  // how many waited in the heap after the gone ones last went
    double now_ = 0;
    uint64_t nextSequence_ = 1;  // for the heap's order
    uint32_t runs_ = 0;          // how often the due calls have run (it may wrap)
};

}  // namespace hop
