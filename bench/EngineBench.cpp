// The engine's frame dispatch and delayed calls, each beside the plain code a programmer
// could write instead.

#include "app/Session.h"
#include "bench/PlainObjects.h"
#include "engine/scene/World.h"
#include "platform/Behaviour.h"
#include "platform/Describe.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hop {
namespace {

constexpr int kBehaviours = 10000;

struct Ticker : Behaviour {
    static inline int64_t ticks = 0;
    void frame() override { ++ticks; }
    void Tick() { ++ticks; }
    void SpnFrog() { ++ticks; }
    static void describe(Describe<Ticker>& d) {
        d.name("Ticker")
            .operation("ChkLives", &Ticker::Tick)
            .operation("loadNxtStge", &Ticker::Tick)
            .operation("showAnAdvert", &Ticker::Tick)
            .operation("SpnFrog", &Ticker::SpnFrog);
    }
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

// One named call scheduled with no delay and fired at the next processing of delayed calls,
// with a stage's worth of later calls waiting in the queue.
void DelayedCallHopshot(benchmark::State& state) {
    auto session = makeSession(1);
    auto* ticker = session->world->objects().front()->get<Ticker>();
    for (int i = 0; i < 64; ++i) ticker->schedule("ChkLives", 1000.0f + static_cast<float>(i));
    for (auto _ : state) {
        ticker->schedule("SpnFrog", 0);
        session->world->runDelayedCalls();
    }
    benchmark::DoNotOptimize(Ticker::ticks);
}
BENCHMARK(DelayedCallHopshot)->Name("DelayedCall/hopshot");

// One lookup of an operation by name in a hash map of the same names, and its call.
void DelayedCallBaseline(benchmark::State& state) {
    int64_t ticks = 0;
    std::unordered_map<std::string, void (*)(int64_t&)> operations{
        {"ChkLives", [](int64_t& t) { ++t; }},
        {"loadNxtStge", [](int64_t& t) { ++t; }},
        {"showAnAdvert", [](int64_t& t) { ++t; }},
        {"SpnFrog", [](int64_t& t) { ++t; }}};
    std::string name = "SpnFrog";
    for (auto _ : state) {
        benchmark::DoNotOptimize(name);
        auto it = operations.find(name);
        it->second(ticks);
    }
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(DelayedCallBaseline)->Name("DelayedCall/baseline");

}  // namespace
}  // namespace hop

BENCHMARK_MAIN();
