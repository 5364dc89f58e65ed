// The drop spawners and the landing rule through the real frame loop: the first intervals and
// the 20 s after them, the alien counts that freeze each timer and the resumption where it
// stopped, one drop for an overshooting frame, the saucer's launch from either side, and a
// bonus drop removed with its burst on the floor or a base and kept on anything else.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/AlnWveMan.h"
#include "shooter/Inv_AppManager.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hop::test {
namespace {

const char* const kBonusTemplates[] = {"BonusA", "BonusB"};
const char* const kWeaponTemplates[] = {"Weapon0", "Weapon1", "Weapon2", "Weapon3", "Weapon4"};

/// Both drop spawners sharing four spawn points; the drops are bare objects that stay where
/// they are made.
void writeSpawners(const ShooterGame& g) {
    for (const char* t : kBonusTemplates) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    for (const char* t : kWeaponTemplates) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    g.scene("Drops", R"([
        {"name": "Bonus", "components": [{"type": "BnsPtsMang", "Prf_Bns0": "BonusA", "Prf_Bns1": "BonusB",
          "SpnPs0": "Point0", "SpnPs1": "Point1", "SpnPs2": "Point2", "SpnPs3": "Point3"}]},
        {"name": "Weapons", "components": [{"type": "SpecialWeaponManager", "Prf_SW0": "Weapon0",
          "Prf_SW1": "Weapon1", "Prf_SW2": "Weapon2", "Prf_SW3": "Weapon3", "Prf_SW4": "Weapon4",
          "SpnPs0": "Point0", "SpnPs1": "Point1", "SpnPs2": "Point2", "SpnPs3": "Point3"}]},
        {"name": "Point0", "position": [-3, 6, 1]},
        {"name": "Point1", "position": [-1, 6.5, 2]},
        {"name": "Point2", "position": [1, 7, 3]},
        {"name": "Point3", "position": [3, 7.5, 4]}
    ])");
}

/// The points by position, as the trace writes a creation.
int spawnPoint(const Json& made) {
    const std::map<std::vector<double>, int> points = {
        {{-3, 6, 1}, 0}, {{-1, 6.5, 2}, 1}, {{1, 7, 3}, 2}, {{3, 7.5, 4}, 3}};
    const auto found = points.find({made["x"].get<double>(), made["y"].get<double>(), made["z"].get<double>()});
    return found == points.end() ? -1 : found->second;
}

/// The creations of any of these templates, in order.
template <size_t N>
std::vector<Json> drops(const ShooterGame& g, const char* const (&templates)[N]) {
    std::vector<Json> out;
    for (const Json& e : g.events("create"))
        for (const char* t : templates)
            if (e["template"] == t) out.push_back(e);
    return out;
}

std::vector<double> times(const std::vector<Json>& made) {
    std::vector<double> out;
    for (const Json& e : made) out.push_back(e["t"].get<double>());
    return out;
}

/// The spawners' game, with play running and a full wave unless a test says otherwise.
struct DropGame : ShooterGame {
    explicit DropGame(uint64_t seed = 1, float step = kSixtyFourth) : ShooterGame(step, seed) {
        writeSpawners(*this);
        Inv_AppManager::inPly = true;
        AlnWveMan::AlnCnt = 50;
    }
};

TEST(DropSpawners, TheFirstDropsComeAfterTheirFirstIntervalsAndThenEveryTwentySeconds) {
    std::set<double> firstBonus, firstWeapon;
    std::set<int> points;
    std::set<std::string> made;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        DropGame g(seed);
        g.start("Drops");
        g.runSeconds(70);
        const std::vector<double> bonus = times(drops(g, kBonusTemplates));
        const std::vector<double> weapon = times(drops(g, kWeaponTemplates));
        ASSERT_EQ(bonus.size(), 3u) << "seed " << seed;
        ASSERT_EQ(weapon.size(), 3u) << "seed " << seed;
        firstBonus.insert(bonus[0]);
        firstWeapon.insert(weapon[0]);
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(bonus[i] - bonus[i - 1], 20.0) << "seed " << seed;
            EXPECT_EQ(weapon[i] - weapon[i - 1], 20.0) << "seed " << seed;
        }
        for (const Json& e : g.events("create")) {
            points.insert(spawnPoint(e));
            made.insert(e["template"].get<std::string>());
        }
    }
    EXPECT_EQ(firstBonus, (std::set<double>{25, 26, 27}));
    EXPECT_EQ(firstWeapon, (std::set<double>{15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(points, (std::set<int>{0, 1, 2, 3})) << "made at a spawn point's x, y and z; every point serves";
    EXPECT_EQ(made.size(), 7u) << "both bonus templates and all five pickups";
}

TEST(DropSpawners, EachTimerRunsOnlyInPlayWithMoreAliensThanItsThreshold) {
    struct Case {
        bool inPlay;
        int32_t aliens;
        bool bonus, weapons;  // whether each drops within 30 s
    };
    const Case cases[] = {
        {true, 5, false, false}, {true, 6, true, false}, {true, 10, true, false},
        {true, 11, true, true},  {true, 0, false, false}, {false, 50, false, false},
    };
    for (const Case& c : cases) {
        DropGame g;
        Inv_AppManager::inPly = c.inPlay;
        AlnWveMan::AlnCnt = c.aliens;
        g.start("Drops");
        g.runSeconds(30);
        const std::string what = std::to_string(c.aliens) + " aliens" + (c.inPlay ? "" : ", not in play");
        EXPECT_EQ(drops(g, kBonusTemplates).size(), c.bonus ? 1u : 0u) << what;
        EXPECT_EQ(drops(g, kWeaponTemplates).size(), c.weapons ? 1u : 0u) << what;
    }
}

// Each timer counts only the play in which its own condition held, so after a freeze the next
// drop comes after the time that was left, not after a fresh interval.
TEST(DropSpawners, AFrozenTimerResumesWhereItStopped) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        DropGame unfrozen(seed);
        unfrozen.start("Drops");
        unfrozen.runSeconds(30);
        const double bonusInterval = times(drops(unfrozen, kBonusTemplates)).at(0);
        const double weaponInterval = times(drops(unfrozen, kWeaponTemplates)).at(0);

        DropGame g(seed);
        g.start("Drops");
        g.runSeconds(10);  // both count
        AlnWveMan::AlnCnt = 8;
        g.runSeconds(5);  // the bonus timer counts, the weapon timer stands
        AlnWveMan::AlnCnt = 5;
        g.runSeconds(20);  // both stand
        Inv_AppManager::inPly = false;
        AlnWveMan::AlnCnt = 50;
        g.runSeconds(10);  // both stand: no play
        EXPECT_TRUE(g.events("create").empty()) << "seed " << seed;
        Inv_AppManager::inPly = true;
        const double resumed = g.now();
        g.runSeconds(30);
        EXPECT_EQ(times(drops(g, kBonusTemplates)).at(0) - resumed, bonusInterval - 15) << "seed " << seed;
        EXPECT_EQ(times(drops(g, kWeaponTemplates)).at(0) - resumed, weaponInterval - 10) << "seed " << seed;
    }
}

TEST(DropSpawners, AFrameThatCarriesTheTimerPastItsIntervalDropsOnceAndStartsTheNextFromZero) {
    DropGame unbroken;
    unbroken.start("Drops");
    unbroken.runSeconds(30);
    const double interval = times(drops(unbroken, kBonusTemplates)).at(0);

    // Frames of 0.32 s step over the whole-second interval; the surplus of that frame is lost.
    DropGame g(1, 0.32f);
    g.start("Drops");
    const int crossing = static_cast<int>(std::ceil(interval / 0.32));
    g.runFrames(crossing - 1);
    EXPECT_TRUE(drops(g, kBonusTemplates).empty());
    g.runFrames(1);
    const std::vector<double> first = times(drops(g, kBonusTemplates));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0], crossing * 0.32, 1e-3);
    g.runSeconds(25);
    const std::vector<double> all = times(drops(g, kBonusTemplates));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[1] - all[0], 63 * 0.32, 1e-3) << "twenty seconds from 0 take 63 frames of 0.32 s";
}

/// The saucer spawner turned 30 degrees, its launch points at different heights and depths,
/// and a saucer of mass 2 that nothing pulls or stops.
void writeSaucer(const ShooterGame& g) {
    g.templ("Saucer", R"({"name": "Saucer", "tag": "UFO", "components": [
        {"type": "Body", "gravityScale": 0, "mass": 2}, {"type": "Collider", "size": [0.6, 0.3], "trigger": true}]})");
    g.scene("Sky", R"([
        {"name": "Launcher", "rotation": 30, "components": [{"type": "FlyingSaucer", "spn_L": "LeftPoint",
          "spn_R": "RightPoint", "prf_FlyingSaucer": "Saucer", "sped": 120}]},
        {"name": "LeftPoint", "position": [-5, 3, 4]},
        {"name": "RightPoint", "position": [5, 6, -2]}
    ])");
}

TEST(FlyingSaucers, LaunchEveryFifteenSecondsOfPlayFromEitherSideAtTheLeftPointsHeight) {
    std::set<double> sides;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        ShooterGame g(kSixtyFourth, seed);
        writeSaucer(g);
        Inv_AppManager::inPly = false;
        AlnWveMan::AlnCnt = 0;  // the count does not matter here
        g.start("Sky");
        g.runSeconds(5);
        Inv_AppManager::inPly = true;
        g.runSeconds(15 - 1.5 * kSixtyFourth);
        ASSERT_EQ(g.count("Saucer"), 0) << "seed " << seed << ": fifteen seconds of play, not of the scene";
        g.runFrames(1);
        ASSERT_EQ(g.count("Saucer"), 1) << "seed " << seed;
        const Json made = g.creations("Saucer").at(0);
        const double x = made["x"].get<double>();
        sides.insert(x);
        EXPECT_TRUE(x == -5 || x == 5) << "seed " << seed << ": at a launch point's x, " << x;
        EXPECT_EQ(made["y"], 3.0) << "seed " << seed << ": at the left point's height from either side";
        EXPECT_EQ(made["z"], 800.0) << "seed " << seed;

        // A push of 120 for one step of 1/60 s on a mass of 2: 1 unit a second along the
        // launcher's right axis from the left, against it from the right.
        const float side = x < 0 ? 1.0f : -1.0f;
        const float angle = 30 * kDegreesToRadians;
        SceneObject& saucer = *g.made("Saucer").at(0);
        g.runFrames(3);
        const Vec2 v = saucer.get<Body>()->velocity();
        EXPECT_NEAR(v.x, side * std::cos(angle), 1e-4) << "seed " << seed;
        EXPECT_NEAR(v.y, side * std::sin(angle), 1e-4) << "seed " << seed;
        g.runSeconds(14);
        const Vec2 later = saucer.get<Body>()->velocity();
        EXPECT_NEAR(later.x, v.x, 1e-5) << "seed " << seed << ": pushed once, then coasting";
        EXPECT_NEAR(later.y, v.y, 1e-5) << "seed " << seed;
        g.runSeconds(1);
        EXPECT_EQ(g.count("Saucer"), 2) << "seed " << seed << ": the next one comes 15 s later; the first flies on";
    }
    EXPECT_EQ(sides.size(), 2u) << "both sides launch";
}

/// A bonus drop falling under gravity onto a target of the given tag below it.
void writeLanding(const ShooterGame& g, const std::string& tag) {
    g.templ("DropBurst", R"({"name": "DropBurst"})");
    g.scene("Landing", R"([
        {"name": "Drop", "tag": "PtsBns25", "position": [0.5, 1, 5], "components": [
          {"type": "Body", "gravityScale": 1}, {"type": "Collider", "size": [0.3, 0.3], "trigger": true},
          {"type": "PntBnsControler", "explo_PtBnsDis": "DropBurst"}]},
        {"name": "Target", "tag": ")" + tag + R"(", "position": [0.5, 0], "components": [
          {"type": "Collider", "size": [3, 0.2], "trigger": true}]}
    ])");
}

TEST(BonusDrops, AreRemovedWithTheirBurstOnTheFloorOrABaseAndFallOnPastAnythingElse) {
    struct Case {
        const char* tag;
        bool removed;
    };
    const Case cases[] = {{"Floor", true}, {"Bse", true},     {"Alien1", false}, {"AlnFre", false},
                          {"L_Bnd", false}, {"Sheld", false}, {"Player", false}};
    for (const Case& c : cases) {
        ShooterGame g(kFrame);
        writeLanding(g, c.tag);
        g.start("Landing");
        g.runSeconds(1);
        EXPECT_EQ(!g.exists("Drop"), c.removed) << c.tag;
        EXPECT_TRUE(g.exists("Target")) << c.tag << ": the target is not harmed";
        const std::vector<Json> bursts = g.creations("DropBurst");
        ASSERT_EQ(bursts.size(), c.removed ? 1u : 0u) << c.tag;
        if (!c.removed) {
            EXPECT_LT(g.find("Drop").position().y, -0.5f) << c.tag << ": it fell on";
            continue;
        }
        // Where the drop was as it touched: its bottom edge at the target's top edge.
        EXPECT_EQ(bursts[0]["x"], 0.5) << c.tag;
        EXPECT_NEAR(bursts[0]["y"].get<double>(), 0.25, 0.1) << c.tag;
        EXPECT_EQ(bursts[0]["z"], 5.0) << c.tag;
        const std::vector<Json> gone = g.events("destroy");
        ASSERT_EQ(gone.size(), 1u) << c.tag;
        EXPECT_EQ(gone[0]["f"], bursts[0]["f"]) << c.tag << ": removed at once";
    }
}

}  // namespace
}  // namespace hop::test
