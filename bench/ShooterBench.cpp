// The shooter's first stage as the engine runs it, without drawing: Shooter1 with its wave
// marching and firing back, and a cannon that fires at every chance while it sweeps from side
// to side. One iteration is one 1/60 s frame of game time; the stage is loaded afresh every
// two minutes of game time, so game over never stands still for long.
//
// The budget is a frame at 600 frames a second (1.667 ms), the rate the game asks for; the
// goal is at most 5 % of it.

#include "app/Session.h"
#include "engine/scene/World.h"
#include "shooter/Inv_AppManager.h"

#include <benchmark/benchmark.h>

namespace hop {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerRun = 120 * 60;
constexpr int kFramesPerSweep = 90;  // holding one direction, then the other
constexpr double kBudgetSeconds = 1.0 / 600.0;

void ShooterStage1(benchmark::State& state) {
    SessionOptions options;
    options.world.echoLog = false;
    Session session(options);
    World& world = *session.world;
    world.start("Shooter1");
    int frame = 0;
    const char* held = "a";
    world.keys().press(held);
    for (auto _ : state) {
        world.keys().tap("space");
        world.runFrame(kFrame);
        if (++frame % kFramesPerSweep == 0) {
            world.keys().release(held);
            held = held[0] == 'a' ? "d" : "a";
            world.keys().press(held);
        }
        if (frame == kFramesPerRun) {
            world.loadScene("Shooter1");
            frame = 0;
        }
    }
    state.counters["budget_share"] = benchmark::Counter(
        kBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ShooterStage1)->Name("Shooter/hopshot")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hop
