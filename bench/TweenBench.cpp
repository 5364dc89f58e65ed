// The tween phase with 10,000 tweens running at once (moves, scales, turns and fades over a
// mix of ease curves, all ping-ponging so none ends), beside tweeny stepping the same tweens
// on the same objects, and beside a plain struct-of-arrays loop doing the same work. Both are
// baselines: the engine is to beat tweeny and stay within half as much again of the hand loop.

#include "engine/content/Content.h"
#include "engine/tween/Ease.h"
#include "engine/store/PreferencesStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/scene/World.h"
#include "platform/Components.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <cstdint>  // before tweeny, which uses the fixed-width types without including it
#include <tweeny/tweeny.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hop {
namespace {

constexpr int kTweens = 10000;
constexpr float kStep = 1.0f / 60.0f;

// The operations in the mix, each with a target or change and the channel it drives.
enum class Kind { MoveTo, MoveBy, ScaleTo, ScaleBy, RotateBy, FadeTo };
constexpr int kKinds = 6;

struct Curve {
    const char* name;
    Ease ease;
    std::function<float(float, float, float)> tweeny;  // tweeny's own easing, same curve
};

template <class E>
std::function<float(float, float, float)> wrap(E easing) {
    return [easing](float p, float a, float b) { return easing.run(p, a, b); };
}

const std::vector<Curve>& curves() {
    static const std::vector<Curve> list{
        {"linear", Ease::Linear, wrap(tweeny::easing::linear)},
        {"easeInOutQuad", Ease::InOutQuad, wrap(tweeny::easing::quadraticInOut)},
        {"easeOutCubic", Ease::OutCubic, wrap(tweeny::easing::cubicOut)},
        {"easeInOutSine", Ease::InOutSine, wrap(tweeny::easing::sinusoidalInOut)},
        {"easeOutExpo", Ease::OutExpo, wrap(tweeny::easing::exponentialOut)},
        {"easeOutBack", Ease::OutBack, wrap(tweeny::easing::backOut)},
        {"easeOutElastic", Ease::OutElastic, wrap(tweeny::easing::elasticOut)},
        {"easeOutBounce", Ease::OutBounce, wrap(tweeny::easing::bounceOut)},
        {"easeInOutCirc", Ease::InOutCirc, wrap(tweeny::easing::circularInOut)},
    };
    return list;
}

// The i-th tween of the mix: its kind, curve, duration and amount.
struct Plan {
    Kind kind;
    const Curve* curve;
    float time;
    Vec3 amount;
};

Plan plan(int i) {
    const auto& c = curves();
    const float f = static_cast<float>(i % 97) / 97.0f;
    Plan p{static_cast<Kind>(i % kKinds), &c[(i / kKinds) % c.size()], 0.5f + 2 * f, {}};
    switch (p.kind) {
        case Kind::MoveTo: p.amount = {3 + f, -2 - f, 0}; break;
        case Kind::MoveBy: p.amount = {1 - f, 2 * f, 0}; break;
        case Kind::ScaleTo: p.amount = {2 + f, 0.5f, 1}; break;
        case Kind::ScaleBy: p.amount = {1.5f, 1.5f - f, 1}; break;
        case Kind::RotateBy: p.amount = {0, 0, 1 + f}; break;
        case Kind::FadeTo: p.amount = {f, 0, 0}; break;
    }
    return p;
}

// A world of 10,000 objects with a sprite each, some of them turned (move-by goes along the
// object's own axes), and no systems but the ones a benchmark adds.
struct Scene {
    Registry registry;
    std::unique_ptr<Content> content;
    MemoryPreferences prefs;
    std::unique_ptr<World> world;
    std::vector<SceneObject*> objects;

    Scene() {
        registerEngineComponents(registry);
        content = std::make_unique<Content>(registry);
        WorldOptions options;
        options.echoLog = false;
        world = std::make_unique<World>(*content, prefs, options);
        const Description* sprite = registry.find("Sprite");
        for (int i = 0; i < kTweens; ++i) {
            ObjectSpec shape;
            shape.name = "T" + std::to_string(i);
            shape.position = {static_cast<float>(i % 100) * 0.1f, static_cast<float>(i / 100) * 0.1f, 0};
            shape.rotation = {0, 0, (i % 3 == 0) ? 30.0f : 0.0f};
            shape.components.push_back(ComponentSpec{sprite, {}});
            objects.push_back(world->build(shape));
        }
    }
};

void TweenHopshot(benchmark::State& state) {
    TweenSystem tweens;  // outlives the world
    Scene scene;
    scene.world->addSystem(tweens);
    scene.world->setTweenService(tweens);
    static constexpr TweenOp kOps[] = {TweenOp::MoveTo, TweenOp::MoveBy,   TweenOp::ScaleTo,
                                       TweenOp::ScaleBy, TweenOp::RotateBy, TweenOp::FadeTo};
    for (int i = 0; i < kTweens; ++i) {
        const Plan p = plan(i);
        std::vector<TweenArg> args{{"time", p.time}, {"easetype", p.curve->name}, {"looptype", "pingPong"}};
        if (p.kind == Kind::FadeTo) {
            args.push_back({"a", p.amount.x});
        } else if (p.kind == Kind::RotateBy) {
            args.push_back({"z", p.amount.z});
        } else {
            args.push_back({"x", p.amount.x});
            args.push_back({"y", p.amount.y});
        }
        tweens.request(*scene.objects[i], kOps[static_cast<int>(p.kind)], args);
    }
    scene.world->runFrame(kStep);  // every request has begun
    if (tweens.activeCount() != kTweens) state.SkipWithError("not every tween is running");
    for (auto _ : state) scene.world->runFrame(kStep);
    benchmark::DoNotOptimize(scene.objects.back()->position());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(TweenHopshot)->Name("Tween/hopshot");

// What a programmer could write with tweeny instead: one tween of three floats per request,
// stepped by the frame's share of its duration, turned round at each end, its value written
// to the object (the by forms add the step's change).
void TweenBaseline(benchmark::State& state) {
    Scene scene;
    struct Running {
        tweeny::tween<float, float, float> tween;
        SceneObject* object;
        Sprite* sprite;
        Kind kind;
        float dp;
        Vec3 last;
        Vec3 axisX, axisY;
    };
    std::vector<Running> running;
    running.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        const Plan p = plan(i);
        SceneObject& o = *scene.objects[i];
        Sprite* sprite = o.get<Sprite>();
        Vec3 from{}, to = p.amount;
        switch (p.kind) {
            case Kind::MoveTo: from = o.position(); to.z = from.z; break;
            case Kind::MoveBy: break;
            case Kind::ScaleTo: from = o.localScale(); break;
            case Kind::ScaleBy: {
                const Vec3 s = o.localScale();
                to = {s.x * (p.amount.x - 1), s.y * (p.amount.y - 1), 0};
                break;
            }
            case Kind::RotateBy: to = p.amount * 360.0f; break;
            case Kind::FadeTo: from = {sprite->color.a, 0, 0}; break;
        }
        const auto& e = p.curve->tweeny;
        auto tween = tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(1000).via(e, e, e);
        running.push_back({std::move(tween), &o, sprite, p.kind, kStep / p.time, {}, o.rightAxis(), o.upAxis()});
    }
    auto frame = [&] {
        for (Running& r : running) {
            float dp = r.tween.direction() > 0 ? r.dp : -r.dp;
            const float progress = r.tween.progress();
            if (progress >= 1 && dp > 0) r.tween.backward(), dp = -dp;
            else if (progress <= 0 && dp < 0) r.tween.forward(), dp = -dp;
            const auto [x, y, z] = r.tween.step(dp);
            const Vec3 v{x, y, z};
            switch (r.kind) {
                case Kind::MoveTo: r.object->setPosition(v); break;
                case Kind::ScaleTo: r.object->setLocalScale(v); break;
                case Kind::FadeTo: r.sprite->color.a = v.x; break;
                case Kind::MoveBy: {
                    const Vec3 d = v - r.last;
                    r.object->setPosition(r.object->position() + r.axisX * d.x + r.axisY * d.y);
                    break;
                }
                case Kind::ScaleBy: r.object->setLocalScale(r.object->localScale() + (v - r.last)); break;
                case Kind::RotateBy: r.object->setRotation(r.object->rotation() + (v - r.last)); break;
            }
            r.last = v;
        }
    };
    frame();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(scene.objects.back()->position());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(TweenBaseline)->Name("Tween/baseline");

// The floor, and the second baseline: the same tweens as flat arrays, stepped in one loop with
// the same ease curves.
void TweenSoa(benchmark::State& state) {
    Scene scene;
    std::vector<SceneObject*> object;
    std::vector<Sprite*> sprite;
    std::vector<Kind> kind;
    std::vector<Ease> curve;
    std::vector<float> elapsed, invTime;
    std::vector<Vec3> from, change, last;
    std::vector<Vec3> axisX, axisY;
    for (int i = 0; i < kTweens; ++i) {
        const Plan p = plan(i);
        SceneObject& o = *scene.objects[i];
        object.push_back(&o);
        sprite.push_back(o.get<Sprite>());
        kind.push_back(p.kind);
        curve.push_back(p.curve->ease);
        elapsed.push_back(0);
        invTime.push_back(1 / p.time);
        Vec3 f{}, c = p.amount;
        switch (p.kind) {
            case Kind::MoveTo: f = o.position(); c = {p.amount.x - f.x, p.amount.y - f.y, 0}; break;
            case Kind::MoveBy: break;
            case Kind::ScaleTo: f = o.localScale(); c = p.amount - f; break;
            case Kind::ScaleBy: {
                const Vec3 s = o.localScale();
                c = {s.x * (p.amount.x - 1), s.y * (p.amount.y - 1), 0};
                break;
            }
            case Kind::RotateBy: c = p.amount * 360.0f; break;
            case Kind::FadeTo: f = {sprite.back()->color.a, 0, 0}; c = {p.amount.x - f.x, 0, 0}; break;
        }
        from.push_back(f);
        change.push_back(c);
        last.push_back({});
        axisX.push_back(o.rightAxis());
        axisY.push_back(o.upAxis());
    }
    auto frame = [&] {
        for (size_t i = 0; i < object.size(); ++i) {
            elapsed[i] += kStep;
            float cycle = elapsed[i] * invTime[i] * 0.5f;
            cycle -= static_cast<float>(static_cast<int>(cycle));
            const float t = cycle < 0.5f ? cycle * 2 : 2 - cycle * 2;
            const float e = ease(curve[i], t);
            const Vec3 v = change[i] * e;
            switch (kind[i]) {
                case Kind::MoveTo: object[i]->setPosition(from[i] + v); break;
                case Kind::ScaleTo: object[i]->setLocalScale(from[i] + v); break;
                case Kind::FadeTo: sprite[i]->color.a = from[i].x + v.x; break;
                case Kind::MoveBy: {
                    const Vec3 d = v - last[i];
                    object[i]->setPosition(object[i]->position() + axisX[i] * d.x + axisY[i] * d.y);
                    break;
                }
                case Kind::ScaleBy: object[i]->setLocalScale(object[i]->localScale() + (v - last[i])); break;
                case Kind::RotateBy: object[i]->setRotation(object[i]->rotation() + (v - last[i])); break;
            }
            last[i] = v;
        }
    };
    frame();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(scene.objects.back()->position());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(TweenSoa)->Name("Tween/soa");

}  // namespace
}  // namespace hop
