// Delayed calls of objects that are gone never run, and they do not stay queued either: a
// call due far ahead (a turtle that never dives waits 100000 s) would otherwise wait for
// nothing, one more for each visit of its scene or each object made and destroyed.

#include "tests/engine/Probe.h"
#include "tests/support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

class GoneCalls : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        registerProbes(game.registry());
        game.templ("Waiter", R"({"name": "Waiter", "components": [{"type": "Probe", "scheduleAtStart": "Mark", "delay": 100000}]})");
        game.scene("Stage", R"([
            {"name": "Late", "components": [{"type": "Probe", "scheduleAtStart": "Mark", "delay": 30}]},
            {"name": "Early", "components": [{"type": "Probe", "scheduleAtStart": "Mark", "delay": 20}]},
            {"name": "Spawner", "components": [{"type": "Probe", "spawn": "Waiter"}]}])");
        game.scene("Elsewhere", "[]");
    }
    SceneFixture game;
};

TEST_F(GoneCalls, LeaveTheQueueWithTheirScene) {
    World& world = game.start("Stage");
    game.runFrames(1);
    ASSERT_EQ(world.delayedCalls().pending(), 2u);
    for (int visit = 0; visit < 10; ++visit) {
        world.loadScene("Elsewhere");
        game.runFrames(2);
        EXPECT_EQ(world.delayedCalls().pending(), 0u) << "visit " << visit;
        world.loadScene("Stage");
        game.runFrames(2);
        EXPECT_EQ(world.delayedCalls().pending(), 2u) << "visit " << visit;
    }
}

TEST_F(GoneCalls, DoNotPileUpWithinASceneAndTheLiveOnesStillRunInOrder) {
    World& world = game.start("Stage");
    // Each frame the spawner destroys the waiter that started (and scheduled) in that frame
    // and makes a new one.
    game.behaviourOn<Probe>("Spawner").onFrame = [&](Probe& p) {
        for (SceneObject* waiter : game.made("Waiter")) world.destroy(*waiter);
        world.create(p.spawn);
    };
    size_t most = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        game.runFrames(1);
        most = std::max(most, world.delayedCalls().pending());
    }
    EXPECT_LE(most, 64u);
    journal().clear();
    game.runSeconds(31 - game.now());
    std::vector<std::string> marks;
    for (const std::string& line : journal())
        if (line.find(":Mark") != std::string::npos) marks.push_back(line.substr(0, line.find('@')));
    EXPECT_THAT(marks, ElementsAre("Early:Mark value=7", "Late:Mark value=7"));
}

}  // namespace
}  // namespace hop::test
