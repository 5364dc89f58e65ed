// The edges of the board in every shipped stage: a frog that comes up from the last river lane
// either reaches an empty bay or dies on the far bank, and a frog carried off either side dies
// at the side wall. No frog stays alive beyond the board.

#include "tests/crossing/ShippedStages.h"

#include "crossing/AppManager.h"
#include "crossing/CrocControl.h"
#include "crossing/CtrlButtons.h"
#include "crossing/FroggyControl.h"
#include "platform/Components.h"
#include "platform/Find.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace hop::test {
namespace {

constexpr int kBays = 4;

/// One shipped stage with a frog in play, and what became of the frogs sent up or sideways.
class StageEdges {
public:
    explicit StageEdges(const std::string& stage) : game(shippedScene(stage)) {
        const float bottom = positionOf("BottomReference").y, top = positionOf("TopReference").y;
        lastRiverRowY = bottom + (top - bottom) * 11 / 12;
        boardTop = top + (top - bottom) / 24;  // the far bank row's upper edge
    }

    void quietLanes() { hop::test::quietLanes(game->world()); }

    /// Runs until a frog is in play and may hop; null when none comes within 5 s.
    SceneObject* awaitFrog() {
        for (int frame = 0; frame < 300; ++frame) {
            SceneObject* frog = game->world().findFirstByTag("Player");
            if (frog && FroggyControl::allowedToJump) return frog;
            game->runFrames(1);
        }
        return nullptr;
    }

    struct Outcome {
        bool home = false;        // a frog now rests in a bay
        int deaths = 0;           // death animations made
        Vec3 diedAt{};            // where the last one was made
        float highestAlive = -1e9;
        bool gone = false;        // the frog was gone within the hop
    };

    /// Puts the waiting frog on the last river row at `x` and hops it up once.
    Outcome hopUpAt(float x) {
        SceneObject* frog = awaitFrog();
        if (!frog) return {};
        frog->setPosition({x, lastRiverRowY, frog->position().z});
        const int homesBefore = homes(), deathsBefore = deaths();
        CtrlButtons::Up = true;
        return follow(frog, 0.6, homesBefore, deathsBefore);
    }

    /// Runs for up to `seconds` while the frog lives, noting how high it got.
    Outcome follow(SceneObject* frog, double seconds, int homesBefore, int deathsBefore) {
        Outcome out;
        const uint64_t id = frog->id();
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            game->runFrames(1);
            SceneObject* still = game->byId(id);
            if (!still || still->isDestroyed()) {
                out.gone = true;
                break;
            }
            out.highestAlive = std::max(out.highestAlive, still->position().y);
            widestAlive = std::max(widestAlive, std::fabs(still->position().x));
        }
        out.home = homes() > homesBefore;
        out.deaths = deaths() - deathsBefore;
        if (out.deaths > 0) out.diedAt = lastDeath();
        return out;
    }

    int homes() { return game->count("HomeFrog"); }
    int deaths() { return static_cast<int>(game->creations("DeathRoad").size() + game->creations("DeathRiver").size()); }
    Vec3 lastDeath() {
        std::vector<Json> made = game->creations("DeathRoad");
        for (const Json& e : game->creations("DeathRiver")) made.push_back(e);
        const Json* last = &made.front();
        for (const Json& e : made)
            if (e["f"].get<int>() >= (*last)["f"].get<int>()) last = &e;
        return {(*last)["x"].get<float>(), (*last)["y"].get<float>(), 0};
    }

    /// The home bay `i`'s trigger: where a frog must reach to be home.
    Reach bay(int i) {
        SceneObject& home = *game->world().findFirstByTag("Target" + std::to_string(i));
        return reachOf(home, *home.get<Collider>());
    }
    /// Half the width of the frog's trigger, from the frog template.
    float frogHalfWidth() {
        SceneObject* frog = game->world().findFirstByTag("Player");
        const Reach r = reachOf(*frog, *frog->get<Collider>());
        return (r.right - r.left) / 2;
    }

    Vec3 positionOf(const std::string& tag) { return game->world().findFirstByTag(tag)->position(); }

    std::unique_ptr<SceneFixture> game;
    float lastRiverRowY = 0, boardTop = 0;
    float widestAlive = 0;
};

class HomeRow : public ::testing::TestWithParam<std::string> {};

// A frog sent into each bay is home; the next frog sent into that filled bay hops on into the
// far bank and dies there, in the bay, without a second frog home and with one life taken.
TEST_P(HomeRow, EachBayTakesOneFrogAndTheNextSentThereDiesInIt) {
    for (int i = 0; i < kBays; ++i) {
        SCOPED_TRACE("bay " + std::to_string(i));
        StageEdges stage(GetParam());
        stage.quietLanes();
        const Reach bay = stage.bay(i);
        const float x = (bay.left + bay.right) / 2;

        const StageEdges::Outcome first = stage.hopUpAt(x);
        EXPECT_TRUE(first.home);
        EXPECT_EQ(first.deaths, 0);
        EXPECT_TRUE(first.gone);
        ASSERT_EQ(stage.game->count("HomeFrog"), 1);
        EXPECT_NEAR(stage.game->made("HomeFrog")[0]->position().x, x, 1e-4f);

        const StageEdges::Outcome again = stage.hopUpAt(x);
        EXPECT_FALSE(again.home) << "a filled bay takes no second frog";
        EXPECT_EQ(again.deaths, 1);
        EXPECT_TRUE(again.gone) << "dies within the hop";
        EXPECT_GT(again.diedAt.x, bay.left);
        EXPECT_LT(again.diedAt.x, bay.right);
        EXPECT_GT(again.diedAt.y, stage.lastRiverRowY);
        EXPECT_LT(again.highestAlive, stage.boardTop);
        stage.game->runFrames(2);
        EXPECT_EQ(AppManager::lfeCount, 3);
        EXPECT_EQ(stage.game->count("HomeFrog"), 1);
    }
}

struct Probe {
    const char* name;
    int bay;        // the bay the probe is measured from
    float side;     // -1 left of it, +1 right of it
    float reach;    // how far the frog's trigger overlaps the bay (negative: a gap between)
    bool home;
};

void PrintTo(const Probe& p, std::ostream* os) { *os << p.name << " of bay " << p.bay; }

// Up from the last river lane at every kind of place along the far bank: the middle of each
// gap and just beside each bay's edge. A frog overlapping a bay is home and never dies as
// well; one that misses dies on the bank and never gets home as well.
TEST_P(HomeRow, AFrogBesideABayDiesOnTheBankAndOneJustOverItsEdgeIsHome) {
    std::vector<Probe> probes;
    for (int i = 0; i < kBays; ++i) {
        probes.push_back({"just clear on the left", i, -1, -0.06f, false});
        probes.push_back({"just over the left edge", i, -1, 0.06f, true});
        probes.push_back({"just clear on the right", i, +1, -0.06f, false});
        probes.push_back({"just over the right edge", i, +1, 0.06f, true});
    }
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::PrintToString(p));
        StageEdges stage(GetParam());
        stage.quietLanes();
        const Reach bay = stage.bay(p.bay);
        const float edge = p.side < 0 ? bay.left : bay.right;
        stage.awaitFrog();
        const float x = edge + p.side * (stage.frogHalfWidth() - p.reach);
        const StageEdges::Outcome out = stage.hopUpAt(x);
        EXPECT_EQ(out.home, p.home);
        EXPECT_EQ(out.deaths, p.home ? 0 : 1);
        EXPECT_TRUE(out.gone);
        EXPECT_LT(out.highestAlive, stage.boardTop);
    }
}

TEST_P(HomeRow, AFrogInTheMiddleOfEachGapDiesOnTheBank) {
    StageEdges probeBays(GetParam());
    std::vector<float> gaps = {(-3.94f + probeBays.bay(0).left) / 2, (probeBays.bay(kBays - 1).right + 3.94f) / 2};
    for (int i = 0; i + 1 < kBays; ++i) gaps.push_back((probeBays.bay(i).right + probeBays.bay(i + 1).left) / 2);
    for (float x : gaps) {
        SCOPED_TRACE("x " + std::to_string(x));
        StageEdges stage(GetParam());
        stage.quietLanes();
        const StageEdges::Outcome out = stage.hopUpAt(x);
        EXPECT_FALSE(out.home);
        EXPECT_EQ(out.deaths, 1);
        EXPECT_TRUE(out.gone);
        EXPECT_NEAR(out.diedAt.x, x, 0.01f);
        EXPECT_GT(out.diedAt.y, stage.lastRiverRowY);
        EXPECT_LT(out.highestAlive, stage.boardTop);
    }
}

// A fly waiting in a bay is eaten by the frog that gets home there, wherever over the bay the
// frog comes up: the frog meets the fly no later than the bay, before its trigger goes off.
TEST_P(HomeRow, AFrogHomeInABayWithAFlyEatsTheFly) {
    for (float share : {0.0f, -1.0f, 1.0f}) {
        SCOPED_TRACE("across the bay at " + std::to_string(share));
        StageEdges stage(GetParam());
        stage.quietLanes();
        ASSERT_NE(stage.awaitFrog(), nullptr);
        while (stage.game->count("Fly") == 0 && stage.game->now() < 20) stage.game->runFrames(1);
        ASSERT_EQ(stage.game->count("Fly"), 1) << "a fly comes after 15 s of play";
        const float flyX = stage.game->made("Fly")[0]->position().x;
        Reach bay{};
        for (int i = 0; i < kBays; ++i)
            if (std::fabs((stage.bay(i).left + stage.bay(i).right) / 2 - flyX) < 1e-3f) bay = stage.bay(i);
        ASSERT_GT(bay.right, bay.left) << "the fly sits in a bay";
        const float x = flyX + share * ((bay.right - bay.left) / 2 + stage.frogHalfWidth() - 0.06f);

        const StageEdges::Outcome out = stage.hopUpAt(x);
        EXPECT_TRUE(out.home);
        EXPECT_EQ(out.deaths, 0);
        EXPECT_EQ(stage.game->count("Fly"), 0) << "eaten";
        EXPECT_EQ(stage.game->creations("TEXT_10").size(), 1u) << "the fly's points";
    }
}

// No bay shares any area with a deadly trigger: a frog home is never also a frog dead.
TEST_P(HomeRow, NoBayOverlapsADeadlyTrigger) {
    StageEdges stage(GetParam());
    for (int i = 0; i < kBays; ++i) {
        const Reach bay = stage.bay(i);
        for (const auto& o : stage.game->world().objects()) {
            if (o->tag() != "Kill" && o->tag() != "RoadKill" && o->tag() != "RiverKill") continue;
            const Collider* c = o->get<Collider>();
            if (!c) continue;
            EXPECT_FALSE(bay.overlaps(reachOf(*o, *c))) << "bay " << i << " and " << o->name();
        }
    }
}

// A frog put on a rider of a lane that drifts left, and on one that drifts right, rides to the
// side of the screen and dies there; it is never seen alive past the edge.
TEST_P(HomeRow, ARideToEitherSideEndsAtTheSideWall) {
    constexpr float kScreenHalfWidth = 3.94f;
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "left" : "right");
        StageEdges stage(GetParam());
        SceneObject* frog = stage.awaitFrog();
        ASSERT_NE(frog, nullptr);
        // The rider on screen that is furthest along its way to this side: logs and turtles
        // (the stage's turtles stay up this early), never a crocodile's jaws.
        SceneObject* rider = nullptr;
        for (const auto& o : stage.game->world().objects()) {
            const Body* body = o->get<Body>();
            if (o->tag() != "RiverObject" || !body || o->get<CrocControl>()) continue;
            const float x = o->position().x;
            if (body->velocity().x * side <= 0 || std::fabs(x) > 3.0f) continue;
            if (!rider || x * side > rider->position().x * side) rider = o.get();
        }
        ASSERT_NE(rider, nullptr) << "every stage has a river lane drifting each way";
        frog->setPosition({rider->position().x, rider->position().y, frog->position().z});
        const StageEdges::Outcome out = stage.follow(frog, 20, stage.homes(), stage.deaths());
        EXPECT_TRUE(out.gone);
        EXPECT_EQ(out.deaths, 1);
        EXPECT_GT(out.diedAt.x * side, kScreenHalfWidth - 0.1f) << "at the edge";
        EXPECT_LT(stage.widestAlive, kScreenHalfWidth + 0.05f) << "never alive past the edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, HomeRow, ::testing::ValuesIn(shippedStages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace hop::test
