// The player's shots and the score multiplier through real contacts and the frame loop: the
// hit rules as one table (every tag, plain and boosted, normal and power shot), the push a
// shot takes, a power shot through a column, meeting an alien shot, and the meter's charge,
// switch-on, drain and switch-off.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/AlnWveMan.h"
#include "shooter/InvUI_TxtMngr.h"
#include "shooter/MultiScoreManager.h"
#include "shooter/Plyer_Contrl.h"

#include <cmath>
#include <set>

namespace hop::test {
namespace {

using ::testing::ElementsAre;

// Burst template names, which must match the strings shotSettings puts in the shot's burst fields,
// because the tests find each created burst by its template name.
const char* const kBursts[] = {"AlienBurst", "BaseBurst", "SaucerBurst", "WeaponBurst", "BonusBurst"};
// For the Mlt names the number is the boosted score the text goes with, so an Alien2 worth 3 shows
// Mlt15 while the multiplier is on. The five Text names go with the weapon pickups and appear
// whether or not it is on.
const char* const kTexts[] = {"Mlt5", "Mlt10", "Mlt15", "Mlt50", "Mlt75", "Mlt125", "Mlt250", "Mlt375", "Mlt500",
                              "TextSH", "TextMF", "TextPB", "TextQF", "TextUF"};

/// The settings of a shot that names every burst and text template.
std::string shotSettings(bool power, float spd = 0) {
    // Returns the inside of a component object without its braces, so each caller puts { before it
    // and } after it. With the default spd of 0 the shot gets no push and stays where the scene
    // puts it, which lets a test start it already overlapping its target.
    return R"("type": "BlletFre", "spd": )" + std::to_string(spd) + R"(, "PBull": )" + flag(power) + R"(,
        "Explo_AlnDth_Green": "AlienBurst", "Explo_PlyBlletHtBse": "BaseBurst", "explo_FlyingSaucerHit": "SaucerBurst",
        "Explo_SW": "WeaponBurst", "Explo_BnsPtsHit": "BonusBurst",
        "TEXT_Mlt_5": "Mlt5", "TEXT_Mlt_10": "Mlt10", "TEXT_Mlt_15": "Mlt15", "TEXT_Mlt_50": "Mlt50",
        "TEXT_Mlt_75": "Mlt75", "TEXT_Mlt_125": "Mlt125", "TEXT_Mlt_250": "Mlt250", "TEXT_Mlt_375": "Mlt375",
        "TEXT_Mlt_500": "Mlt500", "Text_SW_SH": "TextSH", "Text_SW_MF": "TextMF", "Text_SW_PB": "TextPB",
        "Text_SW_QF": "TextQF", "Text_SW_UF": "TextUF")";
}

// Gives each name a bare template that carries the same name, so a creation can be traced back to
// the setting that asked for it. Each game needs its own call, as the templates go only to the
// game passed in.
void writeEffects(const ShooterGame& g) {
    for (const char* t : kBursts) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    for (const char* t : kTexts) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
}

/// A target object of this tag with a solid box, at (x, y).
std::string target(const std::string& name, const std::string& tag, float x, float y) {
    // There is no Body here, so gravity and pushes do not move the target and a contact comes from
    // where the shot is. Numbers go through std::to_string, which writes 2 as 2.000000, still a
    // valid JSON number that reads back as exactly 2.
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [{"type": "Collider", "size": [0.5, 0.3]}]})";
}

/// The weapon flags of the cannon that are raised, by name.
std::set<std::string> raisedWeaponFlags() {
    // A set compared as a whole catches both a missing flag and one raised by mistake: SW_MF must
    // give exactly SW_MF_Trigger and MF_Actve, while SW_PB gives PB_Actve alone.
    std::set<std::string> out;
    // The array copies the flags as they are at the call, so call this after the frame that is
    // being checked.
    const std::pair<const char*, bool> flags[] = {
        {"SW_SH_Trigger", Plyer_Contrl::SW_SH_Trigger}, {"SW_MF_Trigger", Plyer_Contrl::SW_MF_Trigger},
        {"SW_QF_Trigger", Plyer_Contrl::SW_QF_Trigger}, {"SW_UF_Trigger", Plyer_Contrl::SW_UF_Trigger},
        {"MF_Actve", Plyer_Contrl::MF_Actve},           {"QF_Actve", Plyer_Contrl::QF_Actve},
        {"UF_Actve", Plyer_Contrl::UF_Actve},           {"PB_Actve", Plyer_Contrl::PB_Actve},
    };
    for (const auto& [name, on] : flags)
        if (on) out.insert(name);
    return out;
}

// Runs each row four times, plain or boosted and with a normal or power shot, each time in a new
// game with one target and one shot for a single frame. A new tag needs only a new row, but its
// lists must give creations in the exact order they happen.
TEST(HitRules, EachTagHasItsPointsBurstsTextsFlagsAndEnds) {
    // Names what disappears, not what survives: a power shot that flies on through an alien is
    // TargetOnly, and a bound that swallows the shot is ShotOnly.
    enum Ends { Both, TargetOnly, ShotOnly, Neither };
    struct Case {
        const char* tag;
        int32_t plain, boosted;
        std::vector<std::string> made;         // in order, unboosted
        std::vector<std::string> madeBoosted;  // in order, while the multiplier is on
        // These three stand for AlnWveMan::cntAlNow, MultiScoreManager::plsMulti and
        // InvUI_TxtMngr::chckScreDisplay after the hit, and false is checked as strictly as true.
        bool recount, charge, refresh;
        bool ready;          // the cannon may fire again
        Ends normal, power;  // what goes: the target and/or the shot
        std::set<std::string> weapon;
    };
    // Boosted points are five times the plain ones in each row. Some rows break the pattern of
    // their neighbours: UFO makes its text before its burst, PtsBns100 refreshes the score but
    // adds no charge, and the weapon pickups end even a power shot.
    const Case cases[] = {
        {"Alien0", 1, 5, {"AlienBurst"}, {"AlienBurst", "Mlt5"}, true, true, true, true, Both, TargetOnly, {}},
        {"Alien1", 2, 10, {"AlienBurst"}, {"AlienBurst", "Mlt10"}, true, true, true, true, Both, TargetOnly, {}},
        {"Alien2", 3, 15, {"AlienBurst"}, {"AlienBurst", "Mlt15"}, true, true, true, true, Both, TargetOnly, {}},
        {"Bse", 0, 0, {"BaseBurst"}, {"BaseBurst"}, false, false, false, true, Both, TargetOnly, {}},
        {"UFO", 15, 75, {"SaucerBurst"}, {"Mlt75", "SaucerBurst"}, false, true, true, true, Both, TargetOnly, {}},
        {"PtsBns10", 10, 50, {"BonusBurst"}, {"BonusBurst", "Mlt50"}, false, true, true, true, Both, TargetOnly, {}},
        {"PtsBns25", 25, 125, {"BonusBurst"}, {"BonusBurst", "Mlt125"}, false, true, true, true, Both, TargetOnly, {}},
        {"PtsBns50", 50, 250, {"BonusBurst"}, {"BonusBurst", "Mlt250"}, false, true, true, true, Both, TargetOnly, {}},
        {"PtsBns75", 75, 375, {"BonusBurst"}, {"BonusBurst", "Mlt375"}, false, true, true, true, Both, TargetOnly, {}},
        {"PtsBns100", 100, 500, {"BonusBurst"}, {"BonusBurst", "Mlt500"}, false, false, true, true, Both, TargetOnly, {}},
        {"SW_SH", 0, 0, {"AlienBurst", "WeaponBurst", "TextSH"}, {"AlienBurst", "WeaponBurst", "TextSH"}, false, false,
         false, true, Both, Both, {"SW_SH_Trigger"}},
        {"SW_MF", 0, 0, {"AlienBurst", "WeaponBurst", "TextMF"}, {"AlienBurst", "WeaponBurst", "TextMF"}, false, false,
         false, true, Both, Both, {"SW_MF_Trigger", "MF_Actve"}},
        {"SW_PB", 0, 0, {"AlienBurst", "WeaponBurst", "TextPB"}, {"AlienBurst", "WeaponBurst", "TextPB"}, false, false,
         false, true, Both, Both, {"PB_Actve"}},
        {"SW_QF", 0, 0, {"AlienBurst", "WeaponBurst", "TextQF"}, {"AlienBurst", "WeaponBurst", "TextQF"}, false, false,
         false, true, Both, Both, {"SW_QF_Trigger", "QF_Actve"}},
        {"SW_UF", 0, 0, {"AlienBurst", "WeaponBurst", "TextUF"}, {"AlienBurst", "WeaponBurst", "TextUF"}, false, false,
         false, true, Both, Both, {"SW_UF_Trigger", "UF_Actve"}},
        {"T_Bnd", 0, 0, {}, {}, false, false, false, true, ShotOnly, ShotOnly, {}},
        {"L_Bnd", 0, 0, {}, {}, false, false, false, true, ShotOnly, ShotOnly, {}},
        {"R_Bnd", 0, 0, {}, {}, false, false, false, true, ShotOnly, ShotOnly, {}},
        {"Sheld", 0, 0, {}, {}, false, false, false, false, Neither, Neither, {}},
    };
    for (const Case& c : cases)
        for (bool boosted : {false, true})
            for (bool power : {false, true}) {
                ShooterGame g(kFrame);
                writeEffects(g);
                // Target and shot share the point (0, 2), so they overlap from the start and one
                // frame is enough for the contact. It also lets the creation checks expect exactly
                // x 0 and y 2.
                g.scene("Hit", "[" + target("Target", c.tag, 0, 2) + R"(,
                    {"name": "Shot", "position": [0, 2], "components": [{"type": "Body", "gravityScale": 0},
                      {"type": "Collider", "size": [0.1, 0.3], "trigger": true}, {)" + shotSettings(power) + "}]}]");
                // Starting from 100 instead of 0 shows that points are added to the score and do
                // not replace it: a boosted Alien1 must end at 110, a plain one at 102.
                InvUI_TxtMngr::presScre = 100;
                // The flag is set by hand and holds because the scene has no MultiScoreManager.
                // That component switches it off when it starts, as the Multiplier tests show, and
                // would also use up the charge checked below.
                MultiScoreManager::multiIsAlve = boosted;
                g.start("Hit");
                g.runFrames(1);
                const std::string what = std::string(c.tag) + (boosted ? " boosted" : "") + (power ? " power shot" : "");
                // No hook reacts to a shield, so that pair makes no contact at all.
                ASSERT_EQ(g.events("contact").size(), std::string(c.tag) == "Sheld" ? 0u : 1u) << what;

                EXPECT_EQ(InvUI_TxtMngr::presScre, 100 + (boosted ? c.boosted : c.plain)) << what;
                std::vector<std::string> made;
                for (const Json& line : g.events("create")) {
                    made.push_back(line["template"]);
                    EXPECT_EQ(line["x"], 0.0) << what << ": made at the target";
                    EXPECT_EQ(line["y"], 2.0) << what << ": made at the target";
                }
                // Vector equality covers order and number as well as names, so a burst made twice
                // or a text made while unboosted fails here.
                EXPECT_EQ(made, boosted ? c.madeBoosted : c.made) << what;
                EXPECT_EQ(AlnWveMan::cntAlNow, c.recount) << what;
                EXPECT_EQ(MultiScoreManager::plsMulti, c.charge) << what;
                EXPECT_EQ(InvUI_TxtMngr::chckScreDisplay, c.refresh) << what;
                EXPECT_EQ(Plyer_Contrl::cnFre, c.ready) << what;
                EXPECT_EQ(raisedWeaponFlags(), c.weapon) << what;
                const Ends ends = power ? c.power : c.normal;
                EXPECT_EQ(!g.exists("Target"), ends == Both || ends == TargetOnly) << what << ": the target";
                EXPECT_EQ(!g.exists("Shot"), ends == Both || ends == ShotOnly) << what << ": the shot";
            }
}

class Shots : public ShooterTest {
protected:
    // Covers only the fixture's own game g; a test that builds another game has to write the
    // effects into that one itself.
    void SetUp() override { writeEffects(g); }
};

TEST_F(Shots, AShotPushesOffOnceAlongItsOwnUpAxis) {
    g.scene("Push", R"([{"name": "Shot", "rotation": 25, "components": [{"type": "Body", "gravityScale": 0, "mass": 2},
        {"type": "Collider", "size": [0.1, 0.3], "trigger": true}, {)" + shotSettings(false, 12) + "}]}]");
    g.start("Push");
    g.runFrames(2, kFrame);
    const Vec2 v = g.find("Shot").get<Body>()->velocity();
    // A force of 12 for one step of 1/60 s on a mass of 2: 0.1 units a second, turned 25 degrees.
    const float angle = 25 * kDegreesToRadians;
    // Up turned counterclockwise by 25 degrees points to (-sin, cos), so the expected velocity is
    // about (-0.042, 0.091).
    EXPECT_NEAR(v.x, -0.1f * std::sin(angle), 1e-5);
    EXPECT_NEAR(v.y, 0.1f * std::cos(angle), 1e-5);
    // Were the push repeated, each further step would add another 0.1 to the speed, far beyond the
    // tolerance below. With no gravity the velocity should not change at all.
    g.runFrames(10, kFrame);
    const Vec2 later = g.find("Shot").get<Body>()->velocity();
    EXPECT_NEAR(later.x, v.x, 1e-6) << "once";
    EXPECT_NEAR(later.y, v.y, 1e-6);
}

TEST_F(Shots, APowerShotClearsAColumnScoringEachAlienAndEndsAtTheTopBound) {
    // The targets stand in the order the shot meets them, from y 1 to 5, with the bound at 7. They
    // mix scoring tags with a base worth nothing, so the shot must also pass through what gives no
    // points.
    g.scene("Column", "[" + target("A", "Alien0", 0, 1) + ", " + target("Base", "Bse", 0, 2) + ", " +
                          target("B", "Alien2", 0, 3) + ", " + target("Drop", "PtsBns10", 0, 4) + ", " +
                          target("UFO", "UFO", 0, 5) + ", " + target("Top", "T_Bnd", 0, 7) + R"(,
        {"name": "Shot", "position": [0, 0], "components": [{"type": "Body", "gravityScale": 0},
          {"type": "Collider", "size": [0.1, 0.3], "trigger": true}, {)" + shotSettings(true, 600) + "}]}]");
    g.start("Column");
    Plyer_Contrl::cnFre = false;  // the power shot has just been fired
    bool readyWhileFlying = false;
    // The limit of 120 frames keeps a shot that never ends from hanging the test; the check that
    // it is gone then fails instead.
    for (int i = 0; i < 120 && g.exists("Shot"); ++i) {
        g.runFrames(1, kFrame);
        // Both conditions must hold after the same frame. The bound's contact also makes the
        // cannon ready, so looking at the flag only once the shot is gone would prove nothing
        // about the flight.
        if (Plyer_Contrl::cnFre && g.exists("Shot")) readyWhileFlying = true;
    }
    EXPECT_TRUE(readyWhileFlying) << "the first contact lets the next shot go while the power shot flies on";
    EXPECT_FALSE(g.exists("Shot"));
    for (const char* gone : {"A", "Base", "B", "Drop", "UFO"}) EXPECT_FALSE(g.exists(gone)) << gone;
    EXPECT_TRUE(g.exists("Top"));
    // Alien0, Alien2, the bonus drop and the saucer at their plain values, 29 in all; the base
    // adds 0 and the multiplier is off.
    EXPECT_EQ(InvUI_TxtMngr::presScre, 1 + 3 + 10 + 15);
}

TEST_F(Shots, MeetingAnAlienShotEndsBothForNoPoints) {
    for (bool power : {false, true}) {
        ShooterGame sg(kFrame);
        writeEffects(sg);
        // Each box is 0.3 high and the centres are 0.2 apart, so they overlap by 0.1 at the start
        // and meet in the first frame. The offset is what lets the burst's height tell which shot
        // it was made at.
        sg.scene("Meet", R"([
            {"name": "AlienShot", "tag": "AlnFre", "position": [0, 1.2], "components": [{"type": "Body", "gravityScale": 0},
              {"type": "Collider", "size": [0.1, 0.3]}]},
            {"name": "Shot", "position": [0, 1], "components": [{"type": "Body", "gravityScale": 0},
              {"type": "Collider", "size": [0.1, 0.3]}, {)" + shotSettings(power) + "}]}]");
        sg.start("Meet");
        sg.runFrames(1);
        EXPECT_FALSE(sg.exists("Shot")) << "power " << power;
        EXPECT_FALSE(sg.exists("AlienShot")) << "power " << power;
        ASSERT_EQ(sg.creations("BaseBurst").size(), 1u) << "power " << power;
        EXPECT_GT(sg.creations("BaseBurst")[0]["y"].get<double>(), 1.15) << "at the alien shot, not at the player's";
        EXPECT_TRUE(Plyer_Contrl::cnFre);
        EXPECT_EQ(InvUI_TxtMngr::presScre, 0);
        EXPECT_FALSE(MultiScoreManager::plsMulti || InvUI_TxtMngr::chckScreDisplay);
    }
}

/// The multiplier with its meter, its label at (2, 5) and its effects.
class Multiplier : public ShooterTest {
protected:
    // The meter at 0.5, the label shown and the multiplier on are the opposite of the state
    // expected after the start, so StartsOffWithAnEmptyMeter passes only if the component resets
    // all three. The flag has to be set before start for this to work.
    void SetUp() override {
        for (const char* t : {"MultiSound", "Announce", "Refill"}) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
        g.scene("Stage", R"([
            {"name": "Meter", "components": [{"type": "UiRect"}, {"type": "Slider", "value": 0.5}]},
            {"name": "Label", "position": [2, 5], "active": true},
            {"name": "Multi", "components": [{"type": "MultiScoreManager", "sldeObject": "Meter", "TEXT_X3isAtive": "Label",
              "SFX_MultiIs": "MultiSound", "TEXT_X3Bon": "Announce", "Explo_LfeRfll": "Refill"}]}
        ])");
        MultiScoreManager::multiIsAlve = true;
        g.start("Stage");
        g.runFrames(1);
    }
    float meter() { return g.find("Meter").get<Slider>()->value; }
    /// Scoring hits before the next frame step, then that frame.
    void hits(int count = 1) {
        // plsMulti is a flag and not a counter, so repeated hits before one frame leave the same
        // state as a single hit.
        for (int i = 0; i < count; ++i) MultiScoreManager::plsMulti = true;
        g.runFrames(1);
    }
};

TEST_F(Multiplier, StartsOffWithAnEmptyMeter) {
    EXPECT_FALSE(MultiScoreManager::multiIsAlve);
    EXPECT_FALSE(g.on("Label"));
    EXPECT_EQ(meter(), 0);
}

TEST_F(Multiplier, SevenChargesInARowSwitchItOnInTheFrameOfTheSeventhAndSixDoNot) {
    // Each charge adds 0.15 and each frame drains 1/64/15, about 0.001, before the charge is
    // added. Six charges give 0.9 less five drains, about 0.895, just short of full.
    for (int i = 1; i <= 6; ++i) hits();
    // The first frame's drain finds the meter empty.
    EXPECT_NEAR(meter(), 0.9f - 5 * kSixtyFourth / 15, 1e-5) << "six charges less five frames' drain";
    EXPECT_FALSE(MultiScoreManager::multiIsAlve);
    EXPECT_EQ(g.count("MultiSound"), 0);
    hits();
    // The seventh charge would carry the meter to about 1.044, so an exact 1 shows that it is
    // capped at full.
    EXPECT_EQ(meter(), 1);
    EXPECT_TRUE(MultiScoreManager::multiIsAlve);
    EXPECT_TRUE(g.on("Label"));
    EXPECT_EQ(g.count("MultiSound"), 1);
    ASSERT_EQ(g.count("Refill"), 1);
    EXPECT_EQ(g.made("Refill")[0]->position(), (Vec3{2, 5, 0})) << "at the label";
    ASSERT_EQ(g.count("Announce"), 1);
    // Unlike the refill effect, the announcement has a fixed place that does not follow the label.
    EXPECT_EQ(g.made("Announce")[0]->position(), (Vec3{0, 1, 600}));
}

TEST_F(Multiplier, HitsInOneFrameChargeOnce) {
    // Three separate charges would give 0.45.
    hits(3);
    EXPECT_NEAR(meter(), 0.15f, 1e-6);
}

TEST_F(Multiplier, StaysOnForTheFifteenSecondsOfDrainTakingNoChargeThenTheOwedOneIsAdded) {
    for (int i = 0; i < 7; ++i) hits();
    ASSERT_TRUE(MultiScoreManager::multiIsAlve);
    // Taken at the end of the frame that switched the multiplier on, when the meter is full and
    // has not yet drained.
    const double onAt = g.now();
    hits();  // while on: no charge, and it stays owed
    EXPECT_TRUE(MultiScoreManager::plsMulti);
    EXPECT_NEAR(meter(), 1 - kSixtyFourth / 15, 1e-5) << "draining from the frame after it came on";
    while (MultiScoreManager::multiIsAlve && g.now() - onAt < 20) g.runFrames(1);
    // Two frames of slack cover the rounding of many small drains and the fact that the switch-off
    // is seen only at a frame's end.
    EXPECT_NEAR(g.now() - onAt, 15, 2 * kSixtyFourth) << "a full meter drains in 15 s";
    EXPECT_FALSE(g.on("Label"));
    EXPECT_EQ(meter(), 0);
    // The frame that switches the multiplier off does not take the owed charge yet; the next one
    // does.
    EXPECT_TRUE(MultiScoreManager::plsMulti);
    g.runFrames(1);
    EXPECT_FALSE(MultiScoreManager::plsMulti);
    EXPECT_NEAR(meter(), 0.15f, 1e-6) << "the owed charge, in the first frame after";
    // Still the one sound from the first switch-on: a charge of 0.15 on an empty meter does not
    // bring the multiplier back.
    EXPECT_EQ(g.count("MultiSound"), 1);
}

}  // namespace
}  // namespace hop::test
