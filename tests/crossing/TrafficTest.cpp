// Lane traffic through the real frame loop: drifting objects wrapping at the reset markers,
// the diving turtle, the crocodile's jaws, the snake spawner and the snakes themselves.

#include "tests/crossing/CrossingFixtures.h"

#include <set>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

TEST_F(CrossingTest, DriftingObjectsWrapOnlyAtTheMarkerAheadOfThem) {
    struct Case {
        bool left;
        float x;
        float expectedX;
    };
    const Case cases[] = {
        {true, -5, 5},   // exactly on the left marker
        {true, -7, 5},   // past it
        {true, -4.9f, -4.9f},
        {true, 6, 6},    // a leftward object right of the right marker stays
        {false, 5, -5},  // exactly on the right marker
        {false, 8, -5},
        {false, 4.9f, 4.9f},
        {false, -6, -6},  // a rightward object left of the left marker stays
    };
    for (const Case& c : cases) {
        CrossingGame cg;
        cg.scene("S", R"([
            {"name": "L", "tag": "L_HorizReset", "position": [-5, 0]},
            {"name": "R", "tag": "R_HorizReset", "position": [5, 0]},
            {"name": "Log", "position": [)" + std::to_string(c.x) + R"(, 3, 7], "components": [
              {"type": "Body", "gravityScale": 0}, {"type": "RiverObjects", "speed": 1.5, "left": )" +
                          (c.left ? "true" : "false") + R"(}]}])");
        cg.start("S");
        SceneObject& log = cg.find("Log");
        cg.runFrames(1);  // the start step's push reaches the body at the next physics step
        const std::string what = std::string(c.left ? "left" : "right") + " from " + std::to_string(c.x);
        EXPECT_FLOAT_EQ(log.position().x, c.expectedX) << what;
        EXPECT_EQ(log.position().y, 3.0f) << what;
        EXPECT_EQ(log.position().z, 7.0f) << what;
        cg.runFrames(1);
        // One push of twice the speed: 3 x (1/60) / mass 1, kept from then on.
        EXPECT_FLOAT_EQ(log.get<Body>()->velocity().x, (c.left ? -3.0f : 3.0f) / 60) << what;
        EXPECT_EQ(log.get<Body>()->velocity().y, 0.0f) << what;
    }
}

/// A turtle with its deadly object, its frames given as sprites of their own names.
class Turtle : public CrossingTest {
protected:
    void startTurtle(float delay) {
        g.sprites({"Swim0", "Swim1", "Dis0", "Dis1", "Dis2", "Dis3"});
        g.scene("S", R"([
            {"name": "Turtle", "components": [{"type": "Sprite", "sprite": "Swim0"}, {"type": "turtControl",
              "sprite_NormalSwim0": "Swim0", "sprite_NormalSwim1": "Swim1", "sprite_Dis0": "Dis0",
              "sprite_Dis1": "Dis1", "sprite_Dis2": "Dis2", "sprite_Dis3": "Dis3", "delay": )" +
                      std::to_string(delay) + R"(, "dieObject": "Under"}]},
            {"name": "Under", "tag": "RiverKill"}])");
        g.start("S");
    }
    std::string shown() { return g.find("Turtle").get<Sprite>()->sprite.name; }
    bool visible() { return g.find("Turtle").get<Sprite>()->visible; }
};

TEST_F(Turtle, ItsDeadlyObjectIsOnFromFiveToTenSecondsAfterTheDiveIsDecided) {
    startTurtle(0);
    std::vector<std::pair<double, std::string>> frames;  // (time, "sprite visible deadly")
    for (int i = 0; i < 4 * 30; ++i) {
        g.runFrames(1);
        frames.emplace_back(g.now(), shown() + (visible() ? " seen" : " hidden") + (g.on("Under") ? " deadly" : ""));
    }
    // The dive clock starts with DelayedStart at the end of frame 1 (0.25 s) and first runs
    // in frame 2; it exceeds 12 s in frame 50 (12.5 s): the decision, T.
    const double T = 12.5;
    auto at = [&](double t) {
        for (const auto& [time, what] : frames)
            if (time == t) return what;
        return std::string("?");
    };
    EXPECT_EQ(at(T - 1.5), "Swim1 seen");  // the swim frames change every whole second
    EXPECT_EQ(at(T), "Swim0 seen");
    EXPECT_EQ(at(T + 0.75), "Swim0 seen") << "frozen during the dive";
    EXPECT_EQ(at(T + 1), "Dis0 seen");
    EXPECT_EQ(at(T + 2), "Dis1 seen");
    EXPECT_EQ(at(T + 3), "Dis2 seen");
    EXPECT_EQ(at(T + 4), "Dis3 seen");
    EXPECT_EQ(at(T + 4.75), "Dis3 seen");
    EXPECT_EQ(at(T + 5), "Dis3 hidden deadly");
    EXPECT_EQ(at(T + 9.75), "Dis3 hidden deadly");
    EXPECT_EQ(at(T + 10), "Dis3 seen");
    EXPECT_EQ(at(T + 11), "Dis2 seen");
    EXPECT_EQ(at(T + 12), "Dis1 seen");
    EXPECT_EQ(at(T + 13), "Dis0 seen");
    EXPECT_EQ(at(T + 13.25), "Swim0 seen") << "the last dive frame shows for a single frame";
    EXPECT_EQ(at(T + 14.25), "Swim1 seen");
    int deadlyFrames = 0;
    for (const auto& [time, what] : frames) deadlyFrames += what.find("deadly") != std::string::npos;
    EXPECT_EQ(deadlyFrames, 20) << "5 s of quarter-second frames";
}

TEST_F(Turtle, TheNextDiveComesMoreThanTwelveSecondsAfterItIsBackUp) {
    startTurtle(3);
    g.runFrames(4 * 70);
    const auto dives = g.callTimes("firstStageDisappear");
    ASSERT_GE(dives.size(), 2u);
    // DelayedStart at 3.25 s; the clock exceeds 12 s at 15.5 s; the first stage runs 1 s later.
    EXPECT_DOUBLE_EQ(dives[0], 16.5);
    const auto up = g.callTimes("firstStageReappear");
    EXPECT_DOUBLE_EQ(dives[1] - up[0], 12.25 + 1);
}

TEST_F(CrossingTest, TheCrocodileOpensItsJawsAtExactlyTenSecondsForFive) {
    g.sprites({"Shut", "Open"});
    g.scene("S", R"([
        {"name": "Croc", "components": [{"type": "Sprite"}, {"type": "CrocControl", "sprite_Croc": "Shut",
          "sprite_CrocTeeth": "Open", "delay": 0.5, "dieObject": "Jaws"}]},
        {"name": "Jaws", "tag": "RiverKill"}])");
    g.start("S");
    g.runFrames(1);
    EXPECT_EQ(g.find("Croc").get<Sprite>()->sprite.name, "Shut");
    EXPECT_FALSE(g.on("Jaws"));
    // DelayedStart runs at 0.75 s; the jaw clock counts from the next frame and reaches 10.00
    // exactly in the frame at 10.75 s.
    g.runFrames(41);  // 10.5 s
    EXPECT_FALSE(g.on("Jaws"));
    g.runFrames(1);
    EXPECT_TRUE(g.on("Jaws"));
    EXPECT_EQ(g.find("Croc").get<Sprite>()->sprite.name, "Open");
    g.runFrames(19);  // 15.5 s
    EXPECT_TRUE(g.on("Jaws"));
    g.runFrames(1);  // resetSpr at 15.75 s
    EXPECT_FALSE(g.on("Jaws"));
    EXPECT_EQ(g.find("Croc").get<Sprite>()->sprite.name, "Shut");
    g.runFrames(39);  // 25.5 s
    EXPECT_FALSE(g.on("Jaws"));
    g.runFrames(1);  // shut for 10 s of jaw clock again
    EXPECT_TRUE(g.on("Jaws"));
}

/// The snake spawner with its two spawn points and both reset markers.
void writeSnakeStage(const CrossingGame& cg) {
    cg.sprites({"W0", "W1", "W2", "W3"});
    const std::string wriggle = R"("sprite_Dis0": "W0", "sprite_Dis1": "W1", "sprite_Dis2": "W2", "sprite_Dis3": "W3")";
    cg.templ("SnakeR", R"({"name": "SnakeR", "components": [{"type": "Sprite"}, {"type": "Body", "gravityScale": 0},
        {"type": "SnakeControl", "speed": 2, "left": false, )" + wriggle + "}]}");
    cg.templ("SnakeL", R"({"name": "SnakeL", "components": [{"type": "Sprite"}, {"type": "Body", "gravityScale": 0},
        {"type": "SnakeControl", "speed": 2, "left": true, )" + wriggle + "}]}");
    cg.scene("S", R"([
        {"name": "Spawner", "components": [{"type": "SnakeMan", "SpnP_LH": "LeftPoint", "SpnP_RH": "RightPoint",
          "tmpl_snakeRight": "SnakeR", "tmpl_snakeLeft": "SnakeL"}]},
        {"name": "LeftPoint", "position": [-6, 1, 3]},
        {"name": "RightPoint", "position": [6, 2, 4]},
        {"name": "L", "tag": "L_HorizReset", "position": [-5, 0]},
        {"name": "R", "tag": "R_HorizReset", "position": [5, 0]}])");
}

class Snakes : public CrossingTest {
protected:
    void SetUp() override { writeSnakeStage(g); }
    int snakes() { return g.count("SnakeR") + g.count("SnakeL"); }
};

TEST_F(Snakes, ASnakeComesOnlyOnceMoreThanTwentySecondsHavePassed) {
    g.start("S");
    g.runFrames(80);  // exactly 20.0 s
    EXPECT_EQ(snakes(), 0);
    g.runFrames(1);
    ASSERT_EQ(snakes(), 1);
    g.runFrames(80);
    EXPECT_EQ(snakes(), 1);
    g.runFrames(1);
    EXPECT_EQ(snakes(), 2);
}

TEST_F(Snakes, EachSideHasItsSnakeAtDepthNinety) {
    std::set<std::string> sides;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        CrossingGame cg(seed);
        writeSnakeStage(cg);
        cg.start("S");
        cg.runFrames(81);
        const auto made = cg.trace.lines;
        for (const Json& line : made) {
            if (line["ev"] != "create") continue;
            const std::string t = line["template"];
            sides.insert(t);
            const Vec3 at{line["x"].get<float>(), line["y"].get<float>(), line["z"].get<float>()};
            EXPECT_EQ(at, t == "SnakeR" ? (Vec3{-6, 1, 90}) : (Vec3{6, 2, 90})) << t;
        }
    }
    EXPECT_EQ(sides, (std::set<std::string>{"SnakeL", "SnakeR"}));
}

TEST_F(Snakes, ASnakeWrigglesInARingAndGoesHalfASecondAfterTheFarMarker) {
    g.start("S");
    SceneObject* snake = g.world().create(TemplateRef{"SnakeL", g.world().content().findTemplate("SnakeL")}, {6, 0, 90});
    const ObjectRef ref = snake;
    std::vector<std::string> shown;
    for (int i = 0; i < 9; ++i) {
        g.runFrames(1, 0.05f);
        shown.push_back(snake->get<Sprite>()->sprite.name);
    }
    // The first frame lasts 0.2 s, each later one 0.1 s.
    EXPECT_THAT(shown, ElementsAre("W0", "W0", "W0", "W0", "W1", "W1", "W2", "W2", "W3"));
    EXPECT_FLOAT_EQ(snake->get<Body>()->velocity().x, -4.0f / 60) << "one push of twice the speed, leftwards";

    g.world().reportContact(*snake, g.find("R"), ContactKind::Trigger);  // the marker it came in by
    g.runFrames(20, 0.05f);
    ASSERT_TRUE(ref);
    g.world().reportContact(*snake, g.find("L"), ContactKind::Trigger);
    g.runFrames(9, 0.05f);
    EXPECT_TRUE(ref);
    g.runFrames(1, 0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(Snakes, ARightwardSnakeGoesAtTheRightMarkerOnly) {
    g.start("S");
    SceneObject* snake = g.world().create(TemplateRef{"SnakeR", g.world().content().findTemplate("SnakeR")}, {-6, 0, 90});
    const ObjectRef ref = snake;
    g.runFrames(1);
    g.world().reportContact(*snake, g.find("L"), ContactKind::Trigger);
    g.runFrames(4);
    ASSERT_TRUE(ref);
    g.world().reportContact(*snake, g.find("R"), ContactKind::Trigger);
    g.runFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(CrossingTest, PausedTrafficStandsStill) {
    g.sprites({"Swim0", "Swim1", "Shut", "Open", "W0", "W1"});
    g.templ("Snake", R"({"name": "Snake", "components": [{"type": "Sprite"},
        {"type": "SnakeControl", "sprite_Dis0": "W0", "sprite_Dis1": "W1", "sprite_Dis2": "W0", "sprite_Dis3": "W1"}]})");
    g.scene("S", R"([
        {"name": "Turtle", "components": [{"type": "Sprite", "sprite": "Swim0"}, {"type": "turtControl",
          "sprite_NormalSwim0": "Swim0", "sprite_NormalSwim1": "Swim1", "dieObject": "Under"}]},
        {"name": "Under"},
        {"name": "Croc", "components": [{"type": "Sprite"}, {"type": "CrocControl", "sprite_Croc": "Shut",
          "sprite_CrocTeeth": "Open", "dieObject": "Jaws"}]},
        {"name": "Jaws"},
        {"name": "Spawner", "components": [{"type": "SnakeMan", "tmpl_snakeRight": "Snake", "tmpl_snakeLeft": "Snake"}]},
        {"name": "Wriggler", "template": "Snake"}])");
    g.start("S");
    g.runFrames(3, 1.0f / 60);
    g.world().setTimeScale(0);
    const auto trace = g.trace.lines.size();
    g.runFrames(60 * 40, 1.0f / 60);
    EXPECT_EQ(g.trace.lines.size(), trace) << "no sprite changed, nothing was made or switched";
    EXPECT_EQ(g.count("Snake"), 1) << "only the scene's own snake";
}

}  // namespace
}  // namespace hop::test
