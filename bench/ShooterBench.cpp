// The shooter's hardest stage as the engine runs it, without drawing: Shooter3, with its sixty
// aliens marching and firing back, its bases, the bonus and weapon drops, the saucer, two
// roaming UFOs dropping trailing bolts, and every burst their hits throw, against a cannon
// that fires at every chance while it sweeps from side to side. One iteration is one 1/60 s
// frame of game time. The stage is loaded afresh with a full stock of lives, as if played on
// from the stage before, two seconds after each game over and at the latest every two minutes
// of game time, so the wave, the drops and the UFOs are always in play; a cleared wave loads
// the stage again by itself.
//
// The budget is a frame at 600 frames a second (1.667 ms), the rate the game asks for; the
// goal is at most 5 % of it.

#include "app/Session.h"
#include "engine/scene/World.h"
#include "shooter/Inv_AppManager.h"

#include <benchmark/benchmark.h>

namespace hop {
namespace {

constexpr const char* kStage = "Shooter3";
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerRun = 120 * 60;
constexpr int kFramesPerSweep = 90;  // holding one direction, then the other
constexpr int kFramesAfterGameOver = 120;
constexpr double kBudgetSeconds = 1.0 / 600.0;

void ShooterHardestStage(benchmark::State& state) {
    SessionOptions options;
    options.world.echoLog = false;
    Session session(options);
    World& world = *session.world;
    // A later stage carries the lives over from the one before; entered first it would have none.
    Inv_AppManager::STA_lfeCnt = 4;
    world.start(kStage);
    int frame = 0, over = 0;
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
        over = Inv_AppManager::STA_lfeCnt <= 0 ? over + 1 : 0;
        if (frame == kFramesPerRun || over == kFramesAfterGameOver) {
            Inv_AppManager::STA_lfeCnt = 4;
            world.loadScene(kStage);
            frame = over = 0;
        }
    }
    state.counters["budget_share"] = benchmark::Counter(
        kBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ShooterHardestStage)->Name("Shooter/hopshot")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hop
