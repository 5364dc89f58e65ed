// A whole crossing stage as the engine runs it, without drawing: Crossing3 with its traffic,
// divers, crocodiles, sinking stones, snakes, flies and bonus pickups, and a frog that keeps
// hopping forward (and dying, and coming back). One iteration is one 1/60 s frame of game time;
// the stage is loaded afresh every two minutes of game time so the clock never stands at
// game over for long.
//
// The budget is a frame at 600 frames a second (1.667 ms); the goal is at most 5 % of it.
//
// Beside it, the heap allocations of a steady Crossing1: the stage loaded and run for a
// second with nobody at the controls, then a minute of frames counted. The goal is none.

#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "crossing/AppManager.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

namespace hop {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerRun = 120 * 60;
constexpr double kBudgetSeconds = 1.0 / 600.0;

void StageCrossing3(benchmark::State& state) {
    SessionOptions options;
    options.world.echoLog = false;
    Session session(options);
    World& world = *session.world;
    // Lives carried in from the stage before, as when Crossing2 leads here.
    AppManager::lfeCount = 4;
    world.start("Crossing3");
    int frame = 0;
    for (auto _ : state) {
        if (frame % 20 == 0) world.keys().tap("space");
        world.runFrame(kFrame);
        if (++frame == kFramesPerRun) {
            AppManager::lfeCount = 4;
            world.loadScene("Crossing3");
            frame = 0;
        }
    }
    state.counters["budget_share"] = benchmark::Counter(
        kBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(StageCrossing3)->Name("Stage/hopshot")->Unit(benchmark::kMicrosecond);

constexpr int kSettlingFrames = 60;
constexpr int kCountedFrames = 60 * 60;

void StageAllocations(benchmark::State& state) {
    SessionOptions options;
    options.world.echoLog = false;
    Session session(options);
    World& world = *session.world;
    world.start("Crossing1");
    for (int i = 0; i < kSettlingFrames; ++i) world.runFrame(kFrame);
    const int64_t before = bench::heapAllocations();
    for (auto _ : state) world.runFrame(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::heapAllocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(StageAllocations)->Name("Stage/allocations")->Iterations(kCountedFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hop
