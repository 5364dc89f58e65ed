// The engine's frame dispatch and delayed calls, each beside the plain code a programmer
// could write instead.

#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "bench/PlainObjects.h"
#include "engine/scene/World.h"
#include "platform/Behaviour.h"
#include "platform/Describe.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

namespace hop {
namespace {

constexpr int kBehaviours = 10000;

struct Ticker : Behaviour {
    static inline int64_t ticks = 0;
    void frame() override { ++ticks; }
    static void describe(Describe<Ticker>& d) { d.name("Ticker"); }
};

std::unique_ptr<Session> makeSession(int objects) {
    SessionOptions options;
    options.builtInContent = false;
    options.world.echoLog = false;
    auto session = std::make_unique<Session>(options);
    session->registry.add<Ticker>();
    const Description* ticker = session->registry.find("Ticker");
    for (int i = 0; i < objects; ++i) {
        ObjectSpec blueprint;
        blueprint.name = "T" + std::to_string(i);
        blueprint.components.push_back(ComponentSpec{ticker, {}});
        session->world->build(blueprint);
    }
    session->world->runFrame(1.0f / 60);  // every behaviour has started
    return session;
}

// One frame of a world whose only work is 10,000 frame steps.
void DispatchHopshot(benchmark::State& state) {
    auto session = makeSession(kBehaviours);
    for (auto _ : state) session->world->runFrame(1.0f / 60);
    benchmark::DoNotOptimize(Ticker::ticks);
}
BENCHMARK(DispatchHopshot)->Name("Dispatch/hopshot");

void DispatchBaseline(benchmark::State& state) {
    int64_t ticks = 0;
    std::vector<std::unique_ptr<bench::PlainObject>> objects;
    for (int i = 0; i < kBehaviours; ++i) objects.push_back(bench::makePlainTicker(&ticks));
    for (auto _ : state)
        for (auto& o : objects) o->frame();
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(DispatchBaseline)->Name("Dispatch/baseline");

constexpr int kTimers = 1000;
constexpr double kFrameSeconds = 1.0 / 60;

// Both sides are timed in many short runs that the benchmark interleaves: a shared machine's
// speed drifts by a quarter or more over spans of seconds, and a few long runs of each side
// compared the moments they happened to meet as much as the two schedulers.
void interleavedRuns(benchmark::internal::Benchmark* b) { b->MinTime(0.05)->Repetitions(21); }

// The delays of one round: the same pseudo-random spread over 0 to 2 seconds every run.
std::vector<float> delaySpread() {
    std::vector<float> delays(kTimers);
    uint32_t x = 12345;
    for (float& d : delays) {
        x = x * 1664525u + 1013904223u;
        d = static_cast<float>(x >> 8) / static_cast<float>(1u << 24) * 2.0f;
    }
    return delays;
}

struct Timer : Behaviour {
    int64_t rung = 0;
    void Ring() { ++rung; }
    static void describe(Describe<Timer>& d) { d.name("Timer").operation("Ring", &Timer::Ring); }
};

// The 1,000 behaviours both sides work on: scene objects with a Timer each, in one session.
struct Timers {
    Session session;
    std::vector<Timer*> timers;
    static SessionOptions options() {
        SessionOptions o;
        o.builtInContent = false;
        o.world.echoLog = false;
        return o;
    }
    Timers() : session(options()) {
        session.registry.add<Timer>();
        const Description* type = session.registry.find("Timer");
        for (int i = 0; i < kTimers; ++i) {
            ObjectSpec blueprint;
            blueprint.name = "T" + std::to_string(i);
            blueprint.components.push_back(ComponentSpec{type, {}});
            timers.push_back(session.world->build(blueprint)->get<Timer>());
        }
    }
};

// One round: each of 1,000 behaviours schedules a call of its own with a delay between 0 and
// 2 seconds, and frames of 1/60 s pass until every call has run. The engine's scheduler is
// driven on its own, without the rest of the frame.
void DelayedCallHopshot(benchmark::State& state) {
    Timers made;
    std::vector<Timer*>& timers = made.timers;
    DelayedCalls& calls = made.session.world->delayedCalls();
    const std::vector<float> delays = delaySpread();
    double now = 0;
    auto round = [&] {
        for (int i = 0; i < kTimers; ++i) timers[i]->schedule(&Timer::Ring, delays[i]);
        while (calls.pending() > 0) {
            now += kFrameSeconds;
            calls.setTime(now);
            calls.runDue();
        }
    };
    // Warm up past a whole turn of the wheel, so every slot has been used.
    while (now < 2 * DelayedCalls::kSlots * DelayedCalls::kSlotSeconds) round();
    const int64_t before = bench::heapAllocations();
    for (auto _ : state) round();
    state.counters["allocs_per_call"] = static_cast<double>(bench::heapAllocations() - before) /
                                        static_cast<double>(state.iterations() * kTimers);
    state.SetItemsProcessed(state.iterations() * kTimers);
    benchmark::DoNotOptimize(timers.front()->rung);
}
BENCHMARK(DelayedCallHopshot)->Name("DelayedCall/hopshot")->Apply(interleavedRuns);

// The same rounds on the same behaviours as a programmer might write them without the
// engine's scheduler: a binary heap of std::function timers ordered by due time and then by
// sequence, each calling its behaviour's operation.
void DelayedCallBaseline(benchmark::State& state) {
    struct Timed {
        double due;
        uint64_t sequence;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };
    Timers made;
    std::vector<Timer*>& timers = made.timers;
    std::priority_queue<Timed, std::vector<Timed>, Later> queue;
    const std::vector<float> delays = delaySpread();
    double now = 0;
    uint64_t sequence = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTimers; ++i) {
            Timer* t = timers[i];
            queue.push({now + delays[i], sequence++, [t] { t->Ring(); }});
        }
        while (!queue.empty()) {
            now += kFrameSeconds;
            while (!queue.empty() && queue.top().due <= now) {
                std::function<void()> run = queue.top().run;
                queue.pop();
                run();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
    benchmark::DoNotOptimize(timers.front()->rung);
}
BENCHMARK(DelayedCallBaseline)->Name("DelayedCall/baseline")->Apply(interleavedRuns);

}  // namespace
}  // namespace hop

BENCHMARK_MAIN();
