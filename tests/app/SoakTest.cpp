// An hour of play in every shipped scene, headless, with pseudo-random input from a fixed
// seed: taps and holds of the game's keys and clicks on whatever buttons are showing. The
// clicks wander from scene to scene (a stage's leave button, the title's play button), which
// is part of the point. After the first minutes nothing may keep growing: in each scene seen
// both in the first half hour and in the second, the objects, tweens and delayed calls of the
// second half stay within a little of the first half's peaks.

#include "tests/support/SceneFixture.h"

#include "platform/Components.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace hop::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;
constexpr int kMinute = 60 * kFramesPerSecond;
constexpr int kWarmUp = 5 * kMinute;
constexpr int kHalf = 30 * kMinute;
constexpr int kHour = 60 * kMinute;

/// The keys the games read.
constexpr std::array<const char*, 6> kKeys{"space", "a", "d", "x", "e", "escape"};

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(HOPSHOT_CONTENT_DIR) / "scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Counts {
    size_t objects = 0, tweens = 0, calls = 0;
    void keepPeak(const Counts& c) {
        objects = std::max(objects, c.objects);
        tweens = std::max(tweens, c.tweens);
        calls = std::max(calls, c.calls);
    }
};

/// The random player: about two actions a second, each a key tap, a key held for up to three
/// seconds, or a click on a showing button or switch through the touch path.
class RandomPlayer {
public:
    RandomPlayer(Session& session, uint32_t seed) : session_(session), random_(seed) {}

    /// Acts before one frame.
    void beforeFrame(int frame) {
        World& world = *session_.world;
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->second > frame) {
                ++it;
                continue;
            }
            world.keys().release(it->first);
            it = held_.erase(it);
        }
        if (draw(30) != 0) return;
        const uint32_t action = draw(10);
        const char* key = kKeys[draw(kKeys.size())];
        if (action < 5) {
            world.keys().tap(key);
        } else if (action < 7) {
            if (!held_.count(key)) world.keys().press(key);
            held_[key] = frame + 6 + static_cast<int>(draw(3 * kFramesPerSecond));
        } else {
            click(world);
        }
    }

private:
    uint32_t draw(size_t below) { return static_cast<uint32_t>(random_() % below); }

    void click(World& world) {
        std::vector<const UiRect*> showing;
        for (const auto& o : world.objects()) {
            if (!o->activeInHierarchy() || o->isDestroyed()) continue;
            const auto* button = o->get<Button>();
            if (const UiRect* rect = o->get<UiRect>(); rect && ((button && button->interactable) || o->get<Slider>()))
                showing.push_back(rect);
        }
        if (showing.empty()) return;
        const Vec2 at = session_.pointer.layout.place(*showing[draw(showing.size())]).centre();
        session_.pointer.queue({PointerInput::Event::Kind::Down, 0, at, {}});
        session_.pointer.queue({PointerInput::Event::Kind::Up, 0, at, {}});
    }

    Session& session_;
    std::mt19937 random_;
    std::map<std::string, int> held_;  // key -> the frame it is let go
};

class Soak : public ::testing::TestWithParam<std::string> {};

TEST_P(Soak, AnHourOfRandomPlayKeepsObjectsTweensAndDelayedCallsBounded) {
    SceneFixture game({.seed = 20240601, .shippedContent = true});
    Session& session = game.session();
    session.setTrace(nullptr);  // an hour of trace would only fill memory
    World& world = game.start(GetParam());
    RandomPlayer player(session, 7);

    // Peaks by scene, over the first and the second half hour after the warm-up.
    std::map<std::string, Counts> first, second;
    Counts overall;
    for (int frame = 0; frame < kHour; ++frame) {
        player.beforeFrame(frame);
        world.runFrame(1.0f / kFramesPerSecond);
        if (frame % kFramesPerSecond != 0) continue;
        const Counts now{world.objects().size(), static_cast<size_t>(session.tweens.activeCount()), world.delayedCalls().pending()};
        overall.keepPeak(now);
        if (frame >= kWarmUp) (frame < kHalf ? first : second)[world.sceneName()].keepPeak(now);
    }

    auto within = [](size_t later, size_t earlier) { return later <= earlier + std::max<size_t>(8, earlier / 10); };
    int compared = 0;
    for (const auto& [scene, late] : second) {
        auto early = first.find(scene);
        if (early == first.end()) continue;
        ++compared;
        SCOPED_TRACE("in " + scene);
        EXPECT_PRED2(within, late.objects, early->second.objects) << "objects";
        EXPECT_PRED2(within, late.tweens, early->second.tweens) << "tweens";
        EXPECT_PRED2(within, late.calls, early->second.calls) << "delayed calls";
    }
    EXPECT_GT(compared, 0) << "no scene was seen in both halves";
    RecordProperty("peakObjects", static_cast<int>(overall.objects));
    RecordProperty("peakTweens", static_cast<int>(overall.tweens));
    RecordProperty("peakCalls", static_cast<int>(overall.calls));
}

INSTANTIATE_TEST_SUITE_P(EveryShippedScene, Soak, ::testing::ValuesIn(shippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace hop::test
