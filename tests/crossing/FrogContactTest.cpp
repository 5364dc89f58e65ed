// The frog's contact rules: what each tag it touches does, reported the way the physics step
// reports a trigger contact, on a small stage of tagged objects.

#include "tests/crossing/CrossingFixtures.h"

#include "crossing/AppManager.h"
#include "crossing/FroggyControl.h"

#include <optional>

namespace hop::test {
namespace {

// One object made by a contact. The same type holds what the trace reports and what a case
// expects, so the two lists can be compared entry by entry.
struct Made {
    std::string templateName;
    std::optional<Vec3> at;  // none for sounds, which come where their template says
};

/// A frog on the bottom row of a small stage, among one object of every kind it reacts to.
class ContactStage {
public:
    ContactStage() {
        // These templates carry a name and no components, so they do nothing once made and the
        // trace's create lines are all there is to check.
        for (const char* t : {"Crash", "Splash", "Insect", "BonusSound", "RoadAnim", "RiverAnim", "HomeFrog", "Text25",
                              "Text10", "Bns10", "Bns20", "Bns30", "Bns40", "Bns50", "FlyBurst", "BonusBurst"})
            g.templ(t, std::string(R"({"name": ")") + t + R"("})");
        // Every template field of the frog gets a different name, so a wrong choice, such as Bns20
        // for a Bonus10, shows up as a wrong name in the trace.
        g.templ("Frog", R"({"name": "Frog", "tag": "Player", "components": [
            {"type": "Body", "gravityScale": 0}, {"type": "Collider", "shape": "box", "trigger": true},
            {"type": "FroggyControl", "SFX_Crash": "Crash", "SFX_Splash": "Splash", "SFX_CollectInsect": "Insect",
             "SFX_CollectBonus": "BonusSound", "DeathAnim_Road": "RoadAnim", "DeathAnim_River": "RiverAnim",
             "Tmpl_SuccessFrog": "HomeFrog", "TEXT_25": "Text25", "TEXT_10": "Text10", "BNS_TEXT_10": "Bns10",
             "BNS_TEXT_20": "Bns20", "BNS_TEXT_30": "Bns30", "BNS_TEXT_40": "Bns40", "BNS_TEXT_50": "Bns50",
             "Explosion_CollectInsect": "FlyBurst", "Explosion_CollectBonus": "BonusBurst"}]})");
        // The positions and depths differ so that a result tells whose place was used. The frog is
        // the one object here with a collider, so contacts come from touch() and not from objects
        // overlapping.
        g.scene("S", R"([
            {"name": "Bottom", "tag": "BottomReference", "position": [0, -6]},
            {"name": "Top", "tag": "TopReference", "position": [0, 6]},
            {"template": "Frog", "name": "Frog", "position": [2, -3, 4]},
            {"name": "Car", "tag": "Kill", "position": [4, -2, 3]},
            {"name": "Truck", "tag": "RoadKill", "position": [-4, -1, 3]},
            {"name": "Water", "tag": "RiverKill", "position": [-4, 2, 7]},
            {"name": "Home0", "tag": "Target0", "position": [-3, 6, 5]},
            {"name": "Home1", "tag": "Target1", "position": [-1, 6, 5]},
            {"name": "Home2", "tag": "Target2", "position": [1, 6, 5]},
            {"name": "Home3", "tag": "Target3", "position": [3, 6, 5]},
            {"name": "Fly", "tag": "Fly", "position": [5, 5, 2]},
            {"name": "B10", "tag": "Bonus10", "position": [1, 1, 88]},
            {"name": "B20", "tag": "Bonus20", "position": [2, 1, 88]},
            {"name": "B30", "tag": "Bonus30", "position": [3, 1, 88]},
            {"name": "B40", "tag": "Bonus40", "position": [4, 1, 88]},
            {"name": "B50", "tag": "Bonus50", "position": [5, 1, 88]},
            {"name": "Bank", "tag": "MidDetect"},
            {"name": "Log", "tag": "RiverObject", "components": [{"type": "Body", "gravityScale": 0}]},
            {"name": "Plank", "tag": "RiverObject"},
            {"name": "Odd", "tag": "kill"},
            {"name": "Plain"}
        ])");
        g.start("S");
        // This frame has to run before the first touch: the frog is placed at y -3 and moves to
        // the BottomReference row at -6 when it starts, keeping its x and depth. Road deaths are
        // expected at that later place.
        g.runFrames(1);  // the frog has started: on the bottom row at (2, -6, 4)
        frog = &g.find("Frog");
    }

    // The contact is handled inside this call, so flags and created objects can be read straight
    // after it. Destroyed objects stay until a frame has run.
    void touch(const std::string& name) { g.world().reportContact(*frog, g.find(name), ContactKind::Trigger); }

    /// What the contacts made, in creation order.
    std::vector<Made> madeSoFar() const {
        // The list is rebuilt from the whole trace at each call, so it covers all contacts since
        // the stage was made. The tests count from zero and so rely on loading the scene, its
        // templated Frog included, adding no create lines.
        std::vector<Made> out;
        for (const Json& line : g.trace.lines) {
            if (line["ev"] != "create") continue;
            const std::string t = line["template"];
            const bool sound = t == "Crash" || t == "Splash" || t == "Insect" || t == "BonusSound";
            // The coordinates are small whole numbers, which floats hold exactly, so places can be
            // compared for equality without a tolerance.
            out.push_back({t, sound ? std::nullopt
                                    : std::optional<Vec3>(Vec3{line["x"].get<float>(), line["y"].get<float>(),
                                                               line["z"].get<float>()})});
        }
        return out;
    }

    CrossingGame g;
    SceneObject* frog = nullptr;  // alive until the end of the frame it is destroyed in
};

class FrogContacts : public ::testing::Test, public ContactStage {};

// Compares by index, so the order of creation is part of the rule: a death makes its sound first,
// a collected fly or bonus makes it last.
void expectMade(const std::vector<Made>& actual, const std::vector<Made>& expected, const std::string& what) {
    // A wrong count leaves this helper before the loop could index past the shorter list. It does
    // not end the calling test, which goes on to its other checks.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].templateName, expected[i].templateName) << what << " #" << i;
        // An expected entry without a place has its name checked and nothing more, as with
        // {"Crash", {}}.
        if (expected[i].at) {
            EXPECT_EQ(actual[i].at, expected[i].at) << what << " #" << i << " " << expected[i].templateName;
        }
    }
}

TEST(FrogContactRules, EachTagHasItsOutcome) {
    struct Case {
        const char* touched;
        std::vector<Made> made;
        bool dead, home, frogGone, otherGone;
        int target;  // the target flag raised, or -1
    };
    // With the frog at (2, -6, 4), the car's RoadAnim at (2, -6, 0) takes x and y from the frog,
    // not from the car at (4, -2). The water's RiverAnim at (-4, 2, 0) takes them from the water.
    // Collected things burst at their own depth, while their text goes to 81: the fly at depth 2
    // gives FlyBurst at 2 and Text10 at 81.
    const Case cases[] = {
        // Road deaths where the frog was, water deaths where the killer is; both at depth 0.
        {"Car", {{"Crash", {}}, {"RoadAnim", Vec3{2, -6, 0}}}, true, false, true, false, -1},
        {"Truck", {{"Crash", {}}, {"RoadAnim", Vec3{2, -6, 0}}}, true, false, true, false, -1},
        {"Water", {{"Splash", {}}, {"RiverAnim", Vec3{-4, 2, 0}}}, true, false, true, false, -1},
        // Home texts at the target's own depth, except at target 3.
        {"Home0", {{"HomeFrog", Vec3{-3, 6, 5}}, {"Text25", Vec3{-3, 6, 5}}}, false, true, true, false, 0},
        {"Home1", {{"HomeFrog", Vec3{-1, 6, 5}}, {"Text25", Vec3{-1, 6, 5}}}, false, true, true, false, 1},
        {"Home2", {{"HomeFrog", Vec3{1, 6, 5}}, {"Text25", Vec3{1, 6, 5}}}, false, true, true, false, 2},
        {"Home3", {{"HomeFrog", Vec3{3, 6, 5}}, {"Text25", Vec3{3, 6, 81}}}, false, true, true, false, 3},
        {"Fly", {{"FlyBurst", Vec3{5, 5, 2}}, {"Text10", Vec3{5, 5, 81}}, {"Insect", {}}}, false, false, false, true, -1},
        {"B10", {{"BonusBurst", Vec3{1, 1, 88}}, {"Bns10", Vec3{1, 1, 81}}, {"BonusSound", {}}}, false, false, false, true, -1},
        {"B20", {{"BonusBurst", Vec3{2, 1, 88}}, {"Bns20", Vec3{2, 1, 81}}, {"BonusSound", {}}}, false, false, false, true, -1},
        {"B30", {{"BonusBurst", Vec3{3, 1, 88}}, {"Bns30", Vec3{3, 1, 81}}, {"BonusSound", {}}}, false, false, false, true, -1},
        {"B40", {{"BonusBurst", Vec3{4, 1, 88}}, {"Bns40", Vec3{4, 1, 81}}, {"BonusSound", {}}}, false, false, false, true, -1},
        {"B50", {{"BonusBurst", Vec3{5, 1, 88}}, {"Bns50", Vec3{5, 1, 81}}, {"BonusSound", {}}}, false, false, false, true, -1},
        {"Odd", {}, false, false, false, false, -1},  // tags compare exactly
        {"Plain", {}, false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        // A new stage for every case, since a contact can destroy the frog and raises class-level
        // flags that would carry over into the next case.
        ContactStage run;
        // Set by hand so that the false expected after reaching home can come from nothing but the
        // contact.
        FroggyControl::allowedToJump = true;
        // Taken before the touch, while the name can still be found. The reference tests false
        // once its object is gone, which is how the last check tells a collected fly from a car
        // that stays.
        const ObjectRef other = run.g.find(c.touched).ref();
        run.touch(c.touched);
        expectMade(run.madeSoFar(), c.made, c.touched);
        EXPECT_EQ(AppManager::isDead, c.dead) << c.touched;
        EXPECT_EQ(AppManager::gotToTarget, c.home) << c.touched;
        const bool flags[] = {AppManager::target0Done, AppManager::target1Done, AppManager::target2Done,
                              AppManager::target3Done};
        // A target of -1 equals no index, so all four flags must then be down. For Home2 the flags
        // must read false, false, true, false.
        for (int t = 0; t < 4; ++t) EXPECT_EQ(flags[t], t == c.target) << c.touched << " target " << t;
        if (c.home) {
            EXPECT_FALSE(FroggyControl::allowedToJump) << c.touched;
            // This has to come before the next frame: the frog is already marked for removal, and
            // its pointer is no longer usable once that frame ends.
            EXPECT_FALSE(run.frog->get<Collider>()->enabled) << c.touched;
        }
        // Carries out the removals. From here on the frog is looked up by name, not through the
        // stage's pointer.
        run.g.runFrames(1);
        EXPECT_EQ(!run.g.exists("Frog"), c.frogGone) << c.touched;
        EXPECT_EQ(!other, c.otherGone) << c.touched;
    }
}

TEST_F(FrogContacts, AFilledTargetIsNeitherWallNorDeathAndScoresNothing) {
    // Fills the bay as an earlier frog would have, leaving the other three free.
    AppManager::target1Done = true;
    touch("Home1");
    // Gives a pending removal the chance to happen, so finding the frog afterwards shows that none
    // was asked for.
    g.runFrames(1);
    EXPECT_TRUE(madeSoFar().empty());
    EXPECT_FALSE(AppManager::gotToTarget);
    EXPECT_FALSE(AppManager::isDead);
    EXPECT_TRUE(g.exists("Frog"));
}

TEST_F(FrogContacts, RidingTakesTheRiverObjectsVelocityAndTheBankStopsTheDrift) {
    // Holding this reference is fine as long as none of the contacts below destroys the frog.
    Body& frogBody = *frog->get<Body>();
    g.find("Log").get<Body>()->setVelocity({1.5f, 0});
    touch("Log");
    EXPECT_EQ(frogBody.velocity(), (Vec2{1.5f, 0}));
    touch("Bank");
    EXPECT_EQ(frogBody.velocity(), (Vec2{0, 0}));
    // A fresh drift is needed here. The bank has just set the velocity to zero, so without it the
    // plank check would pass even if the plank did nothing.
    frogBody.setVelocity({-2, 0});
    touch("Plank");  // a river object without a body only stops the frog
    EXPECT_EQ(frogBody.velocity(), (Vec2{0, 0}));
    EXPECT_TRUE(madeSoFar().empty());
}

TEST_F(FrogContacts, AFlyOnAFreeTargetIsCollectedAndTheTargetFilled) {
    touch("Fly");
    // No frame runs between the two touches, so both fall in the same frame. Collecting the fly
    // leaves the frog in play, and the bay still counts for it.
    touch("Home2");
    // Five objects in contact order, three from the fly and then two from the bay. The two texts
    // keep their separate depth rules: 81 for the fly's, the bay's own 5 for the other.
    expectMade(madeSoFar(),
               {{"FlyBurst", Vec3{5, 5, 2}}, {"Text10", Vec3{5, 5, 81}}, {"Insect", {}},
                {"HomeFrog", Vec3{1, 6, 5}}, {"Text25", Vec3{1, 6, 5}}},
               "fly then target");
    EXPECT_TRUE(AppManager::target2Done);
    EXPECT_TRUE(AppManager::gotToTarget);
}

TEST_F(FrogContacts, TheRulesApplyWhetherOrNotTheStageIsPlaying) {
    // Cleared after the stage has started, so the frog is set up as usual and the contact alone
    // meets the stopped state.
    AppManager::isPlaying = false;
    touch("Water");
    EXPECT_TRUE(AppManager::isDead);
}

}  // namespace
}  // namespace hop::test
