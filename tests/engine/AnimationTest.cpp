// Sprite animations step their Sprite through the frame list on game time.

#include "engine/render/FramePacer.h"
#include "tests/support/SceneFixture.h"

#include "platform/Components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a", "b", "c"}) game.file(std::string("sprites/") + name + ".txt", "palette\nx #ffffff\npixels\nx\n");
    }
    std::string shown(const char* object) { return game.world().findByName(object)->get<Sprite>()->sprite.name; }

    SceneFixture game;
};

TEST_F(AnimationTest, FramesFollowTheRateLoopingOrStoppingOnTheLast) {
    game.scene("S", R"([
        {"name": "Looping", "components": [{"type": "Sprite", "sprite": "c"},
            {"type": "SpriteAnimation", "frames": ["a", "b", "c"], "framesPerSecond": 10}]},
        {"name": "Once", "components": [{"type": "Sprite"},
            {"type": "SpriteAnimation", "frames": ["a", "b", "c"], "framesPerSecond": 10, "loop": false}]},
        {"name": "Held", "components": [{"type": "Sprite"},
            {"type": "SpriteAnimation", "frames": ["a", "b", "c"], "framesPerSecond": 10, "playing": false}]}
    ])");
    game.start("S");
    EXPECT_EQ(shown("Looping"), "a");  // the first frame shows as soon as the object is alive
    EXPECT_EQ(shown("Held"), "a");
    struct Step {
        int frames;  // of 1/40 s
        const char *looping, *once;
    } steps[] = {{2, "a", "a"}, {3, "b", "b"}, {4, "c", "c"}, {4, "a", "c"}, {16, "b", "c"}};  // to 0.725 s
    for (const Step& s : steps) {
        game.runFrames(s.frames, 1.0f / 40);
        EXPECT_EQ(shown("Looping"), s.looping) << game.world().time().now;
        EXPECT_EQ(shown("Once"), s.once) << game.world().time().now;
        EXPECT_EQ(shown("Held"), "a");
    }
    // Each change of picture is in the trace.
    std::vector<std::string> changes;
    for (const Json& line : game.events("sprite"))
        if (line["name"] == "Once") changes.push_back(line["sprite"]);
    EXPECT_THAT(changes, ElementsAre("a", "b", "c"));
}

TEST_F(AnimationTest, AnimationsStandStillWhileTimeIsScaledToZero) {
    game.scene("S", R"([{"name": "Looping", "components": [{"type": "Sprite"},
        {"type": "SpriteAnimation", "frames": ["a", "b"], "framesPerSecond": 10}]}])");
    World& world = game.start("S");
    world.setTimeScale(0);
    game.runFrames(30);
    EXPECT_EQ(shown("Looping"), "a");
    world.setTimeScale(1);
    game.runFrames(9);  // 0.15 s
    EXPECT_EQ(shown("Looping"), "b");
}

// A clock that moves only when the pacer sleeps or looks at it.
class FakeClock final : public FramePacer::Clock {
public:
    uint64_t now() override { return t += 1; }  // every look costs a microsecond
    uint64_t ticksPerSecond() override { return 1'000'000; }
    void sleepMilliseconds(uint32_t ms) override {
        t += ms * 1000;
        slept += ms;
    }
    uint64_t t = 0;
    uint64_t slept = 0;
};

TEST(FramePacer, FramesEndOnTheirDeadlinesWithoutCatchingUp) {
    FakeClock clock;
    FramePacer pacer(clock);
    std::vector<uint64_t> ends;
    for (int i = 0; i < 4; ++i) {
        clock.t += 3000;  // the frame's own work: 3 ms of the 10 ms a frame has at 100 fps
        pacer.wait(100);
        ends.push_back(clock.t);
    }
    // The first frame sets the beat; each later one ends 10 ms after the one before.
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_NEAR(static_cast<double>(ends[i] - ends[i - 1]), 10000, 5);
    // Most of each wait was slept, the last two milliseconds or so spun.
    EXPECT_GE(clock.slept, 3u * 4);

    // A frame 25 ms late is not followed by a burst of short frames.
    clock.t += 25000;
    pacer.wait(100);
    const uint64_t late = clock.t;
    clock.t += 3000;
    pacer.wait(100);
    EXPECT_NEAR(static_cast<double>(clock.t - late), 10000, 5);

    // No target: no waiting.
    const uint64_t before = clock.t;
    pacer.wait(0);
    EXPECT_LT(clock.t - before, 10u);
}

}  // namespace
}  // namespace hop::test
