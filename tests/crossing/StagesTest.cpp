// The crossing stages as the game ships them: the way from stage to stage, the river rows and
// the title's dino.

#include "tests/crossing/ShippedStages.h"

#include "crossing/AppManager.h"
#include "platform/Components.h"
#include "platform/Find.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

TEST(Stages, PlayLeadsFromStageToStageWithoutADeadEndAndOnlyTheFirstStartsAFreshGame) {
    std::vector<std::string> visited;
    std::string stage = "Crossing1";
    while (std::find(visited.begin(), visited.end(), stage) == visited.end()) {
        visited.push_back(stage);
        const auto game = shippedScene(stage);  // a missing scene fails the load here
        const AppManager* app = findComponent<AppManager>(game->world().findByName("GameManager"));
        ASSERT_NE(app, nullptr) << stage;
        EXPECT_EQ(app->firstStge, stage == "Crossing1") << stage;
        EXPECT_TRUE(app->canPlayAds) << stage;
        stage = app->nxtStgeString.name;
    }
    EXPECT_THAT(visited, ElementsAre("Crossing1", "Crossing2", "Crossing3"));
    EXPECT_EQ(stage, "Crossing3") << "the hardest stage goes round again";
}

// A frog that lands anywhere on a drifting river row, at any moment, touches a rider or the
// water: no hole between two riders, and none where a lane wraps round at the screen's edge.
TEST(Stages, DriftingRiverRowsHaveNoDryHoleAnywhereOnScreenAtAnyMoment) {
    constexpr float kScreenHalfWidth = 3.94f, kFrogHalfWidth = 0.15f;
    const std::vector<std::string> stages = shippedStages();
    ASSERT_THAT(stages, ::testing::Contains("Crossing1")) << "the stage template is found";
    for (const std::string& stage : stages) {
        SCOPED_TRACE(stage);
        const auto game = shippedScene(stage);
        World& world = game->world();
        for (int frame = 0; frame < 60 * 40; ++frame) {
            game->runFrames(1);
            if (frame < 30 || frame % 5 != 0) continue;  // the lanes stand on their rows from 0.11 s on
            for (int row = 7; row <= 11; ++row) {
                const float y = -3.5f + 0.7f * static_cast<float>(row);
                std::vector<Reach> reaches;
                bool drifting = false;
                for (const auto& object : world.objects()) {
                    if (!object->activeInHierarchy()) continue;
                    if (object->tag() != "RiverObject" && object->tag() != "RiverKill") continue;
                    const Collider* collider = object->get<Collider>();
                    if (!collider || !collider->enabled) continue;
                    const Reach reach = reachOf(*object, *collider);
                    if (std::fabs(reach.y() - y) > 0.2f) continue;
                    reaches.push_back(reach);
                    drifting = drifting || object->get<Body>() != nullptr;
                }
                if (!drifting) continue;  // stepping stones stand still and keep their own water
                for (float x = -kScreenHalfWidth; x <= kScreenHalfWidth; x += 0.05f) {
                    const bool touched = std::any_of(reaches.begin(), reaches.end(), [&](const Reach& r) {
                        return x + kFrogHalfWidth >= r.left && x - kFrogHalfWidth <= r.right;
                    });
                    ASSERT_TRUE(touched) << "row " << row << " at x " << x << ", " << world.time().now << " s";
                }
            }
        }
    }
}

// The dino lives on the title screen: half a unit a hop, onto a drifting log that carries it,
// then onto the far bank, where its hop has stopped the drift.
TEST(TitleDino, HopsOntoALogRidesItAndStopsOnTheFarBank) {
    const auto game = shippedScene("Title");
    World& world = game->world();
    auto runTo = [&](double seconds) {
        while (game->now() < seconds) game->runFrames(1);
    };
    SceneObject* dino = world.findByName("Dino");
    ASSERT_NE(dino, nullptr);
    const Vec3 start = dino->position();

    runTo(1.0);
    world.keys().tap("space");
    runTo(1.6);
    const Vec3 onLog = dino->position();
    EXPECT_NEAR(onLog.y - start.y, 0.5f, 1e-3f);
    runTo(1.9);
    EXPECT_LT(dino->position().x, onLog.x - 0.05f) << "the log carries it left";

    world.keys().tap("space");
    runTo(2.6);
    const Vec3 onBank = dino->position();
    EXPECT_NEAR(onBank.y - start.y, 1.0f, 1e-3f);
    runTo(3.0);
    EXPECT_NEAR(dino->position().x, onBank.x, 1e-4f);
    EXPECT_EQ(world.findByName("DinoSkull"), nullptr);
}

}  // namespace
}  // namespace hop::test
