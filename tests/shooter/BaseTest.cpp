// Bases through the real frame loop: BseManager places each base 0.1 left of its marker at
// depth 0, and real shots of both sides eat a base away one piece a hit, a power shot every
// piece in its path.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/Plyer_Contrl.h"

#include <string>

namespace hop::test {
namespace {

/// A base of six pieces (triggers tagged "Bse") in two columns of three, 0.3 apart; the root
/// itself has none. Its pieces are named `name` + column + row.
std::string base(const std::string& name, Vec3 at) {
    std::string pieces;
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row) {
            if (!pieces.empty()) pieces += ", ";
            pieces += R"({"name": ")" + name + std::to_string(column) + std::to_string(row) + R"(", "tag": "Bse",
                "position": [)" + std::to_string(column * 0.3) + ", " + std::to_string(row * 0.3) + R"(],
                "components": [{"type": "Collider", "size": [0.28, 0.28], "trigger": true}]})";
        }
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
           ", " + std::to_string(at.z) + R"(], "children": [)" + pieces + "]}";
}

/// Three bases away from their markers, at depths of their own, and the manager that places them.
void writeBases(const ShooterGame& g) {
    g.scene("Bases", R"([
        {"name": "Bases", "components": [{"type": "BseManager", "Posit0": "Marker0", "Posit1": "Marker1",
          "Posit2": "Marker2", "Bse0": "Left", "Bse1": "Middle", "Bse2": "Right"}]},
        {"name": "Marker0", "position": [-2, -3, 4]},
        {"name": "Marker1", "position": [0.5, -3.25, -6]},
        {"name": "Marker2", "position": [3, -2.5]},
        )" + base("Left", {7, 7, 3}) + ", " + base("Middle", {0, 0, 0}) + ", " + base("Right", {-9, 1, -2}) + "]");
}

class Bases : public ShooterTest {};

TEST_F(Bases, StandATenthLeftOfTheirMarkersAtDepthZeroWithTheirPiecesAlong) {
    writeBases(g);
    g.start("Bases");
    g.runFrames(1);
    struct Case {
        const char* base;
        Vec3 at;
    };
    const Case cases[] = {{"Left", {-2.1f, -3, 0}}, {"Middle", {0.4f, -3.25f, 0}}, {"Right", {2.9f, -2.5f, 0}}};
    for (const Case& c : cases) {
        const Vec3 p = g.find(c.base).position();
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.base;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.base;
        EXPECT_EQ(p.z, 0.0f) << c.base;
        const Vec3 top = g.find(std::string(c.base) + "12").position();
        EXPECT_NEAR(top.x, c.at.x + 0.3f, 1e-5) << c.base << ": the pieces keep their places in the base";
        EXPECT_NEAR(top.y, c.at.y + 0.6f, 1e-5) << c.base;
    }
    g.runSeconds(2);
    EXPECT_FLOAT_EQ(g.find("Left").position().x, -2.1f) << "placed once, then left alone";
}

/// The placed bases with shots of both sides aimed at them from this frame on.
class ShotsAtBases : public ShooterTest {
protected:
    void SetUp() override {
        for (const char* t : {"GroundBurst", "PlayerHit", "BaseBurst", "AnyBurst"})
            g.templ(t, std::string(R"({"name": ")") + t + R"("})");
        g.templ("AlienShot", R"({"name": "AlienShot", "tag": "AlnFre", "components": [
            {"type": "Body", "gravityScale": 0}, {"type": "Collider", "size": [0.06, 0.2]},
            {"type": "Aln_Fre", "explo_AlnFreHitGrd": "GroundBurst", "explo_PlyrHit": "PlayerHit"}]})");
        for (bool power : {false, true}) {
            g.templ(power ? "PowerShot" : "PlayerShot", std::string(R"({"name": ")") +
                                                            (power ? "PowerShot" : "PlayerShot") + R"(", "components": [
                {"type": "Body", "gravityScale": 0}, {"type": "Collider", "size": [0.06, 0.2], "trigger": true},
                {"type": "BlletFre", "spd": 300, "PBull": )" + flag(power) + R"(, "Explo_AlnDth_Green": "AnyBurst",
                 "Explo_PlyBlletHtBse": "BaseBurst", "explo_FlyingSaucerHit": "AnyBurst", "Explo_SW": "AnyBurst",
                 "Explo_BnsPtsHit": "AnyBurst"}]})");
        }
        writeBases(g);
        g.start("Bases");
        g.runFrames(1);
    }
    void fire(const std::string& templ, Vec3 at) {
        g.world().create(TemplateRef{templ, g.world().content().findTemplate(templ)}, at);
    }
    int piecesLeft(const std::string& baseName) {
        return static_cast<int>(g.find(baseName).children().size());
    }
};

TEST_F(ShotsAtBases, EachHitOfEitherSideTakesTheOnePieceItTouches) {
    // The middle base's left column stands at x 0.4, its right column at 0.7, rows at y -3.25,
    // -2.95 and -2.65.
    fire("AlienShot", {0.4f, -2.3f, 0});
    g.find("AlienShot").get<Body>()->setVelocity({0, -3});
    g.runSeconds(0.5);
    EXPECT_FALSE(g.exists("Middle02")) << "the top piece of the column it fell on";
    EXPECT_FALSE(g.exists("AlienShot"));
    EXPECT_EQ(piecesLeft("Middle"), 5);
    EXPECT_EQ(g.count("GroundBurst"), 1);

    Plyer_Contrl::cnFre = false;
    fire("PlayerShot", {0.7f, -4, 0});
    g.runSeconds(0.5);
    EXPECT_FALSE(g.exists("Middle10")) << "the bottom piece of the column it rose into";
    EXPECT_FALSE(g.exists("PlayerShot"));
    EXPECT_EQ(piecesLeft("Middle"), 4);
    EXPECT_EQ(g.count("BaseBurst"), 1);
    EXPECT_TRUE(Plyer_Contrl::cnFre) << "the cannon may fire again";
    EXPECT_EQ(piecesLeft("Left"), 6);
    EXPECT_EQ(piecesLeft("Right"), 6);
}

TEST_F(ShotsAtBases, APowerShotTakesEveryPieceInItsPathAndFliesOn) {
    fire("PowerShot", {-1.8f, -4, 0});  // under the left base's right column, at x -1.8
    g.runSeconds(0.5);
    for (const char* gone : {"Left10", "Left11", "Left12"}) EXPECT_FALSE(g.exists(gone)) << gone;
    for (const char* kept : {"Left00", "Left01", "Left02"}) EXPECT_TRUE(g.exists(kept)) << kept;
    EXPECT_EQ(g.count("BaseBurst"), 3);
    ASSERT_TRUE(g.exists("PowerShot"));
    EXPECT_GT(g.find("PowerShot").position().y, -2.0f) << "through the base and beyond";
}

}  // namespace
}  // namespace hop::test
