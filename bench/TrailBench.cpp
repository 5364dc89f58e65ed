// A trail dot's whole life, the engine's busiest kind of object (a trailing shot drops one
// every frame): made from its template, faded twice, removed after a delay. Beside it, a
// malloc and free of the same size; and a count of heap allocations per dot once warmed up.

#include "app/Session.h"
#include "bench/AllocationCounter.h"
#include "engine/scene/World.h"
#include "platform/Components.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace hop {
namespace {

constexpr int kDotsPerFrame = 100;

struct TrailScene {
    TrailScene() {
        SessionOptions options;
        options.builtInContent = false;
        options.world.echoLog = false;
        session = std::make_unique<Session>(options);
        ObjectSpec dot;
        dot.name = "TrailDot";
        dot.components.push_back(ComponentSpec{session->registry.find("Sprite"), {}});
        dotTemplate.name = "TrailDot";
        dotTemplate.root = dot;
        ref = TemplateRef{"TrailDot", &dotTemplate};
    }

    // One frame's worth of dots, each living less than a frame.
    void frame() {
        World& world = *session->world;
        for (int i = 0; i < kDotsPerFrame; ++i) {
            SceneObject* d = world.create(ref, {static_cast<float>(i), 0, 0});
            world.tweens().fadeTo(*d, {{"a", 0.5f}, {"easetype", "linear"}});
            world.tweens().fadeTo(*d, {{"a", 0}, {"time", 0.005f}, {"easetype", "linear"}});
            d->get<Sprite>()->color = {1, 0.5f, 0, 1};
            world.destroy(*d, 0.006f);
        }
        world.runFrame(1.0f / 60);
    }

    std::unique_ptr<Session> session;
    Template dotTemplate;
    TemplateRef ref;
};

void TrailHopshot(benchmark::State& state) {
    TrailScene scene;
    for (int i = 0; i < 20; ++i) scene.frame();  // warm the pools and queues
    const int64_t before = bench::heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    state.counters["allocs_per_dot"] =
        static_cast<double>(bench::heapAllocations() - before) / static_cast<double>(frames * kDotsPerFrame);
    state.SetItemsProcessed(frames * kDotsPerFrame);
}
BENCHMARK(TrailHopshot)->Name("Trail/hopshot");

void TrailBaseline(benchmark::State& state) {
    constexpr std::size_t size = sizeof(SceneObject) + sizeof(Sprite);
    void* blocks[kDotsPerFrame];
    for (auto _ : state) {
        for (void*& b : blocks) {
            b = std::malloc(size);
            benchmark::DoNotOptimize(b);
        }
        for (void* b : blocks) std::free(b);
    }
    state.SetItemsProcessed(state.iterations() * kDotsPerFrame);
}
BENCHMARK(TrailBaseline)->Name("Trail/baseline");

}  // namespace
}  // namespace hop
