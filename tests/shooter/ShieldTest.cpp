// Shields through the real frame loop: the special-weapon shield's life (full opacity at once,
// the warning dim from 10 to 11 s, off at 11.1 s), a refresh that keeps the first switch-off,
// a full life at every switch-on, and the temporary shield that stops alien shots through its
// fading third second and is gone at 3 s.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/Inv_AppManager.h"
#include "shooter/Plyer_Contrl.h"

#include <string>

namespace hop::test {
namespace {

/// A stage manager whose shield is `Shield`: a band with a glow child, both drawn half see-through
/// so that the shield's own fades show. No floor, so no cannon comes.
std::string managedShield(bool onAtLoad) {
    return R"([
        {"name": "Manager", "components": [{"type": "Inv_AppManager", "isFstStg": true, "Shld": "Shield"}]},
        {"name": "Shield", "tag": "Sheld", "active": )" + flag(onAtLoad) + R"(, "components": [
          {"type": "Sprite", "color": [1, 1, 1, 0.5]}, {"type": "Sheld", "isSWsheld": true}],
          "children": [{"name": "Glow", "components": [{"type": "Sprite", "color": [1, 1, 1, 0.5]}]}]}
    ])";
}

/// The same shield with nothing else: the test switches it on as the stage manager would, and
/// a raised shield trigger is the shield's own to take.
const char* const kLoneShield = R"([
    {"name": "Shield", "tag": "Sheld", "active": false, "components": [
      {"type": "Sprite", "color": [1, 1, 1, 0.5]}, {"type": "Sheld", "isSWsheld": true}]}
])";

class SpecialWeaponShield : public ShooterTest {
protected:
    float alpha(const std::string& name = "Shield") { return find(name).get<Sprite>()->color.a; }
    SceneObject& find(const std::string& name) { return g.find(name); }

    /// Runs until `seconds` after `from`, in whole frames.
    void runUntil(double from, double seconds) { g.runSeconds(from + seconds - g.now() - 1e-9); }

    /// The times at which the shield went off, from the trace.
    std::vector<double> offTimes() const {
        std::vector<double> out;
        for (const Json& e : g.events("active"))
            if (e["name"] == "Shield" && e["on"] == false) out.push_back(e["t"].get<double>());
        return out;
    }
};

TEST_F(SpecialWeaponShield, APickupShowsItAtOnceDimsItInTheEleventhSecondAndEndsItAtElevenPointOne) {
    g.scene("Stage", managedShield(false));
    g.start("Stage");
    g.runSeconds(1);
    ASSERT_FALSE(g.on("Shield"));
    Plyer_Contrl::SW_SH_Trigger = true;
    g.runFrames(1);
    const double onAt = g.now();
    EXPECT_FALSE(Plyer_Contrl::SW_SH_Trigger) << "the stage manager took it";
    ASSERT_TRUE(g.on("Shield"));
    EXPECT_EQ(alpha(), 1.0f) << "fully visible in the frame it comes on";
    EXPECT_EQ(alpha("Glow"), 1.0f) << "its children too";

    struct Sample {
        double at;  // seconds after the pickup
        float alpha;
    };
    const Sample samples[] = {{5, 1.0f}, {10, 1.0f}, {10.5, 0.9f}, {11, 0.8f}, {11.1 - kSixtyFourth, 0.8f}};
    for (const Sample& s : samples) {
        runUntil(onAt, s.at);
        ASSERT_TRUE(g.on("Shield")) << s.at << " s";
        EXPECT_NEAR(alpha(), s.alpha, 1e-4) << s.at << " s";
        EXPECT_NEAR(alpha("Glow"), s.alpha, 1e-4) << s.at << " s";
    }
    runUntil(onAt, 11.1 + kSixtyFourth);
    EXPECT_FALSE(g.on("Shield"));
    EXPECT_TRUE(g.exists("Shield")) << "switched off, not removed";
    ASSERT_EQ(g.callTimes("SetInactive").size(), 1u);
    EXPECT_NEAR(g.callTimes("SetInactive")[0] - onAt, 11.1, kSixtyFourth);
}

TEST_F(SpecialWeaponShield, ARefreshByItsOwnFrameStepKeepsTheFirstSwitchOff) {
    g.scene("Lone", kLoneShield);
    g.start("Lone");
    g.runFrames(2);
    g.find("Shield").setActive(true);
    const double onAt = g.now();
    runUntil(onAt, 5);
    Plyer_Contrl::SW_SH_Trigger = true;
    g.runFrames(1);
    EXPECT_FALSE(Plyer_Contrl::SW_SH_Trigger) << "the shield took it";
    const double refreshedAt = g.now();

    runUntil(onAt, 10.5);
    EXPECT_NEAR(alpha(), 0.9f, 1e-4) << "the refresh's instant fade ended long ago; the warning dim runs";
    runUntil(onAt, 11.1 + kSixtyFourth);
    EXPECT_FALSE(g.on("Shield")) << "the switch-off of the first pickup still comes first";
    runUntil(refreshedAt, 11 + kSixtyFourth);
    EXPECT_FALSE(g.on("Shield"));
    const std::vector<double> calls = g.callTimes("SetInactive");
    ASSERT_EQ(calls.size(), 2u) << "the refresh's own switch-off finds it off already";
    EXPECT_NEAR(calls[1] - refreshedAt, 11.0, kSixtyFourth);
    EXPECT_EQ(offTimes().size(), 1u);
}

TEST_F(SpecialWeaponShield, ASecondPickupWhileOnIsTheStageManagersAndChangesNothing) {
    g.scene("Stage", managedShield(false));
    g.start("Stage");
    g.runFrames(2);
    Plyer_Contrl::SW_SH_Trigger = true;
    g.runFrames(1);
    const double onAt = g.now();
    runUntil(onAt, 5);
    Plyer_Contrl::SW_SH_Trigger = true;
    g.runFrames(1);
    EXPECT_FALSE(Plyer_Contrl::SW_SH_Trigger);
    runUntil(onAt, 11.1 + kSixtyFourth);
    EXPECT_FALSE(g.on("Shield"));
    runUntil(onAt, 20);
    EXPECT_EQ(g.callTimes("SetInactive").size(), 1u);
}

// The wake step runs only once, so a switch-on after it would otherwise leave the shield on
// for good, or end it early by an older switch-off. Each switch-on is a whole new life.
TEST_F(SpecialWeaponShield, EverySwitchOnGivesAWholeLife) {
    struct Case {
        const char* what;
        bool onAtLoad;        // on in the scene as loaded (the stage manager then switches it off)
        double firstOn;       // when the first pickup comes, in seconds; negative: none
        double refreshAt;     // a refresh taken by the shield's own step, after the first pickup
        double secondOnAfter; // when it is switched on again after the first life ended; 0: in the next frame
    };
    const Case cases[] = {
        {"on as the scene loads, first pickup before 11.1 s", true, 8, -1, -1},
        {"on as the scene loads, first pickup after 11.1 s", true, 14, -1, -1},
        {"switched on again 3 s after its life ended", false, 1, -1, 3},
        {"switched on again in the frame after its life ended", false, 1, -1, 0},
        {"switched on again before a refresh's switch-off is due", false, 1, 5, 1},
    };
    for (const Case& c : cases) {
        ShooterGame sg;
        // The time of the switch-on: a pickup is taken in the stage manager's next frame step,
        // a direct switch-on happens between frames.
        const auto switchOn = [&] {
            if (c.onAtLoad) {
                Plyer_Contrl::SW_SH_Trigger = true;
                sg.runFrames(1);
                EXPECT_TRUE(sg.on("Shield")) << c.what;
                return sg.now();
            }
            const double at = sg.now();
            sg.find("Shield").setActive(true);
            return at;
        };
        const auto runTo = [&](double t) { sg.runSeconds(t - sg.now() - 1e-9); };
        // Whole and undimmed to 10 s, dimmed to 0.8 by 11 s, off at 11.1 s; a shield switched on
        // again may begin its new life in its first frame step after the switch-on.
        const auto lifeFrom = [&](double onAt, const std::string& which) {
            runTo(onAt + 10 - kSixtyFourth);
            ASSERT_TRUE(sg.on("Shield")) << c.what << ": " << which;
            EXPECT_EQ(sg.find("Shield").get<Sprite>()->color.a, 1.0f) << c.what << ": " << which;
            runTo(onAt + 11 + kSixtyFourth);
            EXPECT_NEAR(sg.find("Shield").get<Sprite>()->color.a, 0.8f, 1e-4) << c.what << ": " << which;
            runTo(onAt + 11.1 - kSixtyFourth);
            ASSERT_TRUE(sg.on("Shield")) << c.what << ": " << which;
            // Stops in the frame that switched it off.
            while (sg.on("Shield") && sg.now() < onAt + 11.1 + 2 * kSixtyFourth) sg.runFrames(1);
            EXPECT_FALSE(sg.on("Shield")) << c.what << ": " << which;
        };
        sg.scene("Stage", c.onAtLoad ? managedShield(true) : kLoneShield);
        sg.start("Stage");
        sg.runSeconds(c.firstOn);
        const double firstOn = switchOn();
        if (c.refreshAt >= 0) {
            runTo(firstOn + c.refreshAt);
            Plyer_Contrl::SW_SH_Trigger = true;
            sg.runFrames(1);
        }
        lifeFrom(firstOn, "first life");
        if (c.secondOnAfter < 0) continue;
        if (c.secondOnAfter > 0) sg.runSeconds(c.secondOnAfter);
        const double secondOn = switchOn();
        lifeFrom(secondOn, "second life");
        sg.runSeconds(15);
        EXPECT_FALSE(sg.on("Shield")) << c.what << ": never on for good";
    }
}

/// A temporary shield as the scene loads, and a template of an alien shot that falls onto it.
class TemporaryShield : public ShooterTest {
protected:
    void SetUp() override {
        g.templ("GroundBurst", R"({"name": "GroundBurst"})");
        g.templ("AlienShot", R"({"name": "AlienShot", "tag": "AlnFre", "components": [
            {"type": "Body", "gravityScale": 1}, {"type": "Collider", "size": [0.1, 0.3]},
            {"type": "Aln_Fre", "explo_AlnFreHitGrd": "GroundBurst"}]})");
        g.scene("Cover", R"([{"name": "Shield", "tag": "Sheld", "components": [
            {"type": "Sprite", "color": [1, 1, 1, 0.6]},
            {"type": "Collider", "size": [4, 0.2], "trigger": true}, {"type": "Sheld"}]}])");
    }
    /// Drops a shot from just above the shield and lets it fall for half a second.
    bool shotEndsOnTheShield() {
        const int before = g.count("GroundBurst");
        g.world().create(TemplateRef{"AlienShot", g.world().content().findTemplate("AlienShot")}, {0, 0.4f, 0});
        g.runSeconds(0.5);
        return g.count("GroundBurst") == before + 1;
    }
};

TEST_F(TemporaryShield, StopsAlienShotsForThreeSecondsFadingInTheThirdAndIsThenGone) {
    g.start("Cover");
    g.runSeconds(1);
    EXPECT_TRUE(shotEndsOnTheShield());
    g.runSeconds(2 - g.now() - 1e-9);
    EXPECT_EQ(g.find("Shield").get<Sprite>()->color.a, 0.6f) << "as the template draws it for 2 s";
    g.runSeconds(0.5);
    EXPECT_NEAR(g.find("Shield").get<Sprite>()->color.a, 0.3f, 1e-4) << "halfway through its fade";
    EXPECT_TRUE(shotEndsOnTheShield()) << "still a shield while it fades";
    EXPECT_FALSE(g.exists("AlienShot"));
    g.runSeconds(3 - g.now() + kSixtyFourth);
    EXPECT_FALSE(g.exists("Shield"));
    EXPECT_FALSE(shotEndsOnTheShield());
    EXPECT_TRUE(g.exists("AlienShot")) << "it falls on";
}

}  // namespace
}  // namespace hop::test
