// The lane layout on the row grid and the shrinking rock, through the real frame loop.

#include "tests/crossing/CrossingFixtures.h"

namespace hop::test {
namespace {

TEST_F(CrossingTest, AutoYpositionPutsItsObjectOnItsRowPlusTheOffset) {
    struct Case {
        float bottom, top;
        int row;
        float yOff;
        float expectedY;
    };
    const Case cases[] = {
        {-6, 6, 5, 0.25f, -6 + 5.25f},  // a separation of 1
        {-6, 6, 0, 0, -6},              // the bottom reference itself
        {-6, 6, 12, 0, 6},              // the top reference itself
        {0, 24, 3, -0.5f, 5.5f},        // a separation of 2
        {-6, 6, 14, 0, 8},              // rows are not clamped
        {-6, 6, -1, 0, -7},
        {6, -6, 2, 0, 4},  // a top below the bottom counts rows downwards
    };
    for (const Case& c : cases) {
        CrossingGame cg;
        cg.scene("S", R"([
            {"name": "Lane", "position": [3, 40, 9], "components": [{"type": "AutoYposition", "Wh_Row": )" +
                          std::to_string(c.row) + R"(, "yOff": )" + std::to_string(c.yOff) + R"(}]},
            {"name": "Bottom", "tag": "BottomReference", "position": [-2, )" + std::to_string(c.bottom) + R"(]},
            {"name": "Top", "tag": "TopReference", "position": [2, )" + std::to_string(c.top) + R"(]}])");
        cg.start("S");
        cg.runFrames(4, 0.01f);
        const Vec3 before = cg.find("Lane").position();
        cg.runFrames(10, 0.01f);
        const Vec3 at = cg.find("Lane").position();
        const std::string what = "row " + std::to_string(c.row);
        EXPECT_EQ(before, (Vec3{3, 40, 9})) << "not before 0.1 s: " << what;
        EXPECT_NEAR(at.y, c.expectedY, 1e-4) << what;
        EXPECT_EQ(at.x, 3.0f) << what;
        EXPECT_EQ(at.z, 9.0f) << what;
        EXPECT_EQ(cg.callTimes("setUp").size(), 2u) << what;
    }
}

TEST_F(CrossingTest, RowMarkersGoToRowsOneToElevenOnce) {
    std::string markers, settings;
    for (int i = 0; i <= 10; ++i) {
        markers += R"(, {"name": "M)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) + ", 50, 2]}";
        settings += R"(, "marker)" + std::to_string(i) + R"(": "M)" + std::to_string(i) + R"(")";
    }
    g.scene("S", R"([{"name": "Layout", "components": [{"type": "RowMarkerAutoPosition")" + settings + R"(}]},
        {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
        {"name": "Top", "tag": "TopReference", "position": [0, 6]})" + markers + "]");
    g.start("S");
    g.runFrames(5, 0.01f);
    for (int i = 0; i <= 10; ++i) {
        const Vec3 at = g.find("M" + std::to_string(i)).position();
        EXPECT_NEAR(at.y, -6 + (i + 1), 1e-4) << "marker " << i;
        EXPECT_EQ(at.x, static_cast<float>(i));
        EXPECT_EQ(at.z, 2.0f);
    }
    g.find("M4").setPosition({4, 50, 2});
    g.invoke("Layout", "setUp");  // the counter is spent: nothing is placed again
    g.runFrames(2, 0.01f);
    EXPECT_EQ(g.find("M4").position().y, 50.0f);
}

/// The rock, its deadly object, and a record of both at every quarter second.
class Rock : public CrossingTest {
protected:
    struct Sample {
        double t;
        Vec3 scale;
        bool deadly;
    };
    std::vector<Sample> run(float delay, float seconds, Vec3 startScale = {0.2f, 0.14f, 1}) {
        g.scene("S", R"([
            {"name": "Keeper", "components": [{"type": "RockDisappear", "mainRock": "Rock", "deathThing": "Hole",
              "delay": )" + std::to_string(delay) + R"(}]},
            {"name": "Rock", "scale": [)" + std::to_string(startScale.x) + ", " + std::to_string(startScale.y) + ", " +
                         std::to_string(startScale.z) + R"(]},
            {"name": "Hole", "tag": "Kill"}])");
        g.start("S");
        std::vector<Sample> out;
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i) {
            g.runFrames(1);
            out.push_back({g.now(), g.find("Rock").localScale(), g.on("Hole")});
        }
        return out;
    }
};

TEST_F(Rock, ShrinksInJumpsIsGoneForSevenSecondsAndGrowsBackToFullSize) {
    const auto samples = run(0, 60, {0.4f, 0.3f, 2});
    // The rest timer passes 5 s in the frame at 5.25 s: the pattern starts there (P).
    const double P = 5.25;
    struct Expect {
        double after;
        Vec3 scale;
        bool deadly;
    };
    const Expect timeline[] = {
        {-0.25, {0.4f, 0.3f, 2}, false},
        {0, {0.3f, 0.225f, 2}, false},          // x 0.75 at once
        {1.75, {0.3f, 0.225f, 2}, false},
        {2, {0.15f, 0.1125f, 2}, false},        // x 0.5 of the scale at 2 s
        {4, {0, 0, 2}, true},                   // gone, and the deadly object on
        {10.75, {0, 0, 2}, true},
        {11, {0.1f, 0.07f, 2}, false},
        {13, {0.15f, 0.11f, 2}, false},
        {15, {0.2f, 0.14f, 2}, false},          // full size, whatever the rock started with
        {20, {0.2f, 0.14f, 2}, false},
        {25.25, {0.15f, 0.105f, 2}, false},     // the next pattern: 20 s plus just over 5 s of rest
        {27.25, {0.075f, 0.0525f, 2}, false},
        {29.25, {0, 0, 2}, true},
    };
    for (const Expect& e : timeline) {
        const Sample* s = nullptr;
        for (const Sample& candidate : samples)
            if (candidate.t == P + e.after) s = &candidate;
        ASSERT_NE(s, nullptr) << e.after;
        EXPECT_NEAR(s->scale.x, e.scale.x, 1e-6) << "at P + " << e.after;
        EXPECT_NEAR(s->scale.y, e.scale.y, 1e-6) << "at P + " << e.after;
        EXPECT_EQ(s->scale.z, e.scale.z) << "at P + " << e.after;
        EXPECT_EQ(s->deadly, e.deadly) << "at P + " << e.after;
    }
    int deadly = 0;
    for (const Sample& s : samples)
        if (s.t >= P && s.t < P + 20) deadly += s.deadly;
    EXPECT_EQ(deadly, 7 * 4) << "seven seconds in each pattern";
}

TEST_F(Rock, ALongerDelayLengthensTheRest) {
    run(8, 60);
    const auto patterns = g.callTimes("showDeathThing");
    ASSERT_GE(patterns.size(), 2u);
    // Patterns begin once the rest exceeds 8 s: at 8.25 s, then 8.25 s after each restart.
    EXPECT_DOUBLE_EQ(patterns[0], 8.25 + 4);
    const auto restarts = g.callTimes("RestartPattern");
    EXPECT_DOUBLE_EQ(patterns[1] - restarts[0], 8.25 + 4);
}

TEST_F(Rock, PausedTheRockHoldsItsStep) {
    run(0, 7);  // 2 s into a pattern
    const Vec3 scale = g.find("Rock").localScale();
    g.world().setTimeScale(0);
    g.runFrames(200);
    EXPECT_EQ(g.find("Rock").localScale(), scale);
    EXPECT_FALSE(g.on("Hole"));
    g.world().setTimeScale(1);
    g.runFrames(9);
    EXPECT_TRUE(g.on("Hole"));
}

}  // namespace
}  // namespace hop::test
