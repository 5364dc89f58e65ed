// The frog's hops and the on-screen pad through the real frame loop: where each hop lands,
// how it turns, scores and sounds, the lock between hops, and which inputs are kept or lost.

#include "tests/crossing/CrossingFixtures.h"

#include "crossing/AppManager.h"
#include "crossing/CtrlButtons.h"
#include "crossing/FroggyControl.h"
#include "crossing/UI_TextManager.h"

#include <cmath>

namespace hop::test {
namespace {

// 1/64 s is exact in binary, so the lock's end falls in a frame we can name.
constexpr float kStep = 1.0f / 64.0f;
constexpr float kJmpTme = 0.25f;

/// Frames from a hop to the next possible one: the lock ends in the delayed calls of the
/// first frame whose game time has reached it, and the frog hops in the frame after.
int hopGap(float lockSeconds) { return static_cast<int>(std::ceil(lockSeconds * 64)) + 1; }

/// The frog template: scale 2, a trigger box switched off until the frog starts, jmpTme 0.25.
void writeFrog(const CrossingGame& g) {
    g.sprites({"Rest", "Jump"});
    g.templ("Hop", R"({"name": "Hop"})");
    g.templ("JumpText", R"({"name": "JumpText"})");
    g.templ("Frog", R"({"name": "Frog", "tag": "Player", "scale": [2, 2], "components": [
        {"type": "Sprite"}, {"type": "Body", "gravityScale": 0},
        {"type": "Collider", "shape": "box", "trigger": true, "enabled": false},
        {"type": "FroggyControl", "jmpTme": 0.25, "SFX_FroggyJump": "Hop", "frogRestingSprite": "Rest",
         "FrogJumpingSprite": "Jump", "Text_Jump": "JumpText"}]})");
}

/// References 12 units apart (one row is 1 unit), the pad, and a frog at (2, -3, 4); play on.
void startFrogStage(CrossingGame& g, bool withFrog = true) {
    g.scene("S", std::string(R"([
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]},
        {"name": "Pad", "components": [{"type": "CtrlButtons"}]})") +
                     (withFrog ? R"(, {"template": "Frog", "name": "Frog", "position": [2, -3, 4]}])" : "]"));
    g.start("S");
    AppManager::isPlaying = true;
}

class FrogHops : public CrossingTest {
protected:
    void SetUp() override { writeFrog(g); }
    void startStage(bool withFrog = true) { startFrogStage(g, withFrog); }
    SceneObject& frog() { return g.find("Frog"); }
    void step(int count = 1) { g.runFrames(count, kStep); }
    /// Runs until the frog may hop; returns the frames that took.
    int untilReady() {
        for (int i = 1; i <= 200; ++i) {
            step();
            if (FroggyControl::allowedToJump) return i;
        }
        return -1;
    }
    /// Frame numbers in which a hop sound was made.
    std::vector<uint64_t> hopFrames() const {
        std::vector<uint64_t> out;
        for (const Json& line : g.creations("Hop")) out.push_back(line["f"].get<uint64_t>());
        return out;
    }
};

TEST_F(FrogHops, AFrogStartsOnTheBottomRowAtRestWithItsTriggerOnAndItsFirstHopJmpTmeLater) {
    startStage();
    step();
    EXPECT_EQ(frog().position(), (Vec3{2, -6, 4}));
    EXPECT_EQ(frog().get<Sprite>()->sprite.name, "Rest");
    EXPECT_TRUE(frog().get<Collider>()->enabled);
    EXPECT_FALSE(FroggyControl::allowedToJump);
    // Started in frame 1; the lock of jmpTme ends in frame 1 + 16.
    EXPECT_EQ(untilReady(), static_cast<int>(std::ceil(kJmpTme * 64)));
}

TEST_F(FrogHops, EachDirectionHopsOneRowTurnsAndOnlyTheForwardHopScores) {
    struct Case {
        const char* key;
        const char* button;
        Vec3 offset;
        float facing;
        int points;
    };
    const Case cases[] = {
        {"space", "up", {0, 1, 0}, 0, 1},
        {"a", "left", {-1, 0, 0}, 90, 0},
        {"d", "right", {1, 0, 0}, 270, 0},
        {"x", "down", {0, -1, 0}, 0, 0},  // backs off while facing up
    };
    for (const Case& c : cases)
        for (bool byPad : {false, true}) {
            CrossingGame cg;
            writeFrog(cg);
            startFrogStage(cg);
            UI_TextManager::presentScore = 10;
            cg.runFrames(20, kStep);
            ASSERT_TRUE(FroggyControl::allowedToJump);
            SceneObject& f = cg.find("Frog");
            const Vec3 from = f.position();
            if (byPad)
                cg.invoke("Pad", c.button);
            else
                cg.world().keys().tap(c.key);
            cg.runFrames(1, kStep);
            const std::string what = std::string(c.key) + (byPad ? " (pad)" : " (key)");
            EXPECT_EQ(f.get<Sprite>()->sprite.name, "Jump") << what;
            EXPECT_EQ(cg.count("Hop"), 1) << what;
            EXPECT_EQ(cg.count("JumpText"), c.points) << what;
            if (c.points) {
                EXPECT_EQ(cg.made("JumpText")[0]->position(), from) << "made where the hop begins";
            }
            EXPECT_EQ(UI_TextManager::presentScore, 10 + c.points) << what;
            EXPECT_EQ(UI_TextManager::checkScoreDisplay, c.points == 1) << what;
            EXPECT_FALSE(CtrlButtons::Up || CtrlButtons::Left || CtrlButtons::Right || CtrlButtons::Down) << what;

            cg.runFrames(24, kStep);  // 0.375 s: the move (0.25 s) and the squash (0.35 s) are over
            const Vec3 to = f.position();
            EXPECT_NEAR(to.x - from.x, c.offset.x, 1e-4) << what;
            EXPECT_NEAR(to.y - from.y, c.offset.y, 1e-4) << what;
            EXPECT_EQ(to.z, 4.0f) << what;
            EXPECT_NEAR(f.rotation().z, c.facing, 1e-4) << what;
            EXPECT_NEAR(f.localScale().x, 2, 1e-5) << what;
            EXPECT_NEAR(f.localScale().y, 2, 1e-5) << what;
            EXPECT_EQ(f.get<Sprite>()->sprite.name, "Rest") << "the mid-hop sprite lasts 0.275 s";
        }
}

TEST_F(FrogHops, TheNextHopComesAFractionAfterTheMovementEnds) {
    struct Case {
        const char* button;
        float lock;
    };
    const Case cases[] = {{"up", kJmpTme + 0.05f}, {"left", kJmpTme + 0.05f}, {"right", kJmpTme + 0.05f},
                          {"down", kJmpTme + 0.001f}};
    for (const Case& c : cases) {
        CrossingGame cg;
        writeFrog(cg);
        startFrogStage(cg);
        for (int i = 0; i < 80; ++i) {
            cg.invoke("Pad", c.button);  // held tapping: every hop comes as soon as it may
            cg.runFrames(1, kStep);
        }
        std::vector<uint64_t> frames;
        for (const Json& line : cg.creations("Hop")) frames.push_back(line["f"].get<uint64_t>());
        ASSERT_GE(frames.size(), 3u) << c.button;
        EXPECT_EQ(frames[0], 1u + hopGap(kJmpTme)) << c.button;  // started in frame 1
        EXPECT_EQ(frames[1] - frames[0], static_cast<uint64_t>(hopGap(c.lock))) << c.button;
        EXPECT_EQ(frames[2] - frames[1], static_cast<uint64_t>(hopGap(c.lock))) << c.button;
    }
}

TEST_F(FrogHops, ATapDuringAHopIsCarriedOutWhenTheLockEndsButAKeyIsLost) {
    startStage();
    untilReady();
    g.world().keys().tap("space");
    step();
    const uint64_t first = hopFrames().at(0);
    step(5);
    g.world().keys().tap("space");  // lost: keys count only in the frame they go down
    g.invoke("Pad", "left");        // kept until the frog may hop
    step(60);
    const auto hops = hopFrames();
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[1] - first, static_cast<uint64_t>(hopGap(kJmpTme + 0.05f)));
    EXPECT_NEAR(frog().rotation().z, 90, 1e-4);
    EXPECT_EQ(UI_TextManager::presentScore, 1);
}

TEST_F(FrogHops, EveryDirectionPresentInOneFrameHops) {
    startStage();
    untilReady();
    UI_TextManager::presentScore = 0;
    g.invoke("Pad", "up");
    g.invoke("Pad", "left");
    g.world().keys().tap("x");
    step();
    EXPECT_EQ(g.count("Hop"), 3);
    EXPECT_EQ(g.count("JumpText"), 1);
    EXPECT_EQ(UI_TextManager::presentScore, 1) << "the up hop among them still scores";
    EXPECT_FALSE(CtrlButtons::Up);
    EXPECT_FALSE(CtrlButtons::Left);
    step(30);
    EXPECT_NEAR(frog().rotation().z, 0, 1e-4) << "the down hop turned last";
}

TEST_F(FrogHops, EveryForwardHopScoresEvenBackIntoACrossedRow) {
    startStage();
    for (const char* key : {"space", "x", "space", "space"}) {
        untilReady();
        g.world().keys().tap(key);
        step();
    }
    step(30);
    EXPECT_EQ(UI_TextManager::presentScore, 3);
    EXPECT_NEAR(frog().position().y, -6 + 2, 1e-4);
}

TEST_F(FrogHops, NoHopsWhileTheStageIsNotPlayingButTapsWait) {
    startStage();
    untilReady();
    AppManager::isPlaying = false;
    g.invoke("Pad", "right");
    g.world().keys().tap("space");
    step(30);
    EXPECT_EQ(g.count("Hop"), 0);
    EXPECT_TRUE(CtrlButtons::Right);
    AppManager::isPlaying = true;
    step();
    EXPECT_EQ(g.count("Hop"), 1);
    EXPECT_NEAR(frog().rotation().z, 270, 1e-4);
}

TEST_F(FrogHops, TapsMadeBeforeAFrogStartsAreDropped) {
    startStage(false);
    step(4);
    g.invoke("Pad", "up");
    g.invoke("Pad", "down");
    SceneObject* f = g.world().create(TemplateRef{"Frog", g.world().content().findTemplate("Frog")}, {0, 0, 0});
    ASSERT_NE(f, nullptr);
    step(60);
    EXPECT_EQ(g.count("Hop"), 0);
    EXPECT_FALSE(CtrlButtons::Up);
    EXPECT_FALSE(CtrlButtons::Down);
}

}  // namespace
}  // namespace hop::test
