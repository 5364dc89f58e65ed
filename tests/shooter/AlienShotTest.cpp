// An alien's shot through real contacts: it takes the cannon (and a life with it), a base
// piece, or ends on the floor or the shield; anything else it passes.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/Inv_AppManager.h"

namespace hop::test {
namespace {

/// An alien shot (one solid collider: a trigger target makes the contact a trigger one) falling
/// from (0, 1) onto a target at the origin, in a stage with its manager (first stage, four
/// lives) and a floor far off.
void writeFall(const ShooterGame& g, const std::string& target) {
    g.templ("GroundBurst", R"({"name": "GroundBurst"})");
    g.templ("CannonBurst", R"({"name": "CannonBurst"})");
    g.templ("Cannon", R"({"name": "Cannon", "tag": "Player"})");
    g.scene("Fall", R"([
        {"name": "Manager", "components": [{"type": "Inv_AppManager", "isFstStg": true, "prf_Plyr": "Cannon",
          "spnPos_In": "Spawn", "spnPos_Si": "Spawn"}]},
        {"name": "Spawn", "position": [30, 0]},
        {"name": "Ground", "tag": "Floor", "position": [30, -20]},
        {"name": "Shot", "tag": "AlnFre", "position": [0, 1], "components": [
          {"type": "Body", "gravityScale": 1}, {"type": "Collider", "size": [0.1, 0.3]},
          {"type": "Aln_Fre", "explo_AlnFreHitGrd": "GroundBurst", "explo_PlyrHit": "CannonBurst"}]},
        )" + target + "]");
}

class AlienShot : public ShooterTest {};

TEST_F(AlienShot, WhatItTouchesDecidesItsEnd) {
    struct Case {
        const char* tag;
        bool trigger;  // the target's collider
        bool shotEnds, targetGoes;
        const char* burst;  // where the shot ended, if it did
        int lives;
    };
    const Case cases[] = {
        {"Player", false, true, true, "CannonBurst", 3},
        {"Floor", true, true, false, "GroundBurst", 4},
        {"Bse", true, true, true, "GroundBurst", 4},
        {"Sheld", true, true, false, "GroundBurst", 4},
        {"Alien1", true, false, false, nullptr, 4},
        {"Player", true, false, false, nullptr, 4},  // the cannon's collider must be solid
    };
    for (const Case& c : cases) {
        ShooterGame sg(kFrame);
        writeFall(sg, std::string(R"({"name": "Target", "tag": ")") + c.tag + R"(", "position": [0, 0], "components": [
            {"type": "Collider", "size": [1, 0.2], "trigger": )" + flag(c.trigger) + "}]}");
        sg.start("Fall");
        sg.runSeconds(1);
        const std::string what = std::string(c.tag) + (c.trigger ? " (trigger)" : " (solid)");
        EXPECT_EQ(!sg.exists("Shot"), c.shotEnds) << what;
        EXPECT_EQ(!sg.exists("Target"), c.targetGoes) << what;
        for (const char* burst : {"GroundBurst", "CannonBurst"}) {
            const bool expected = c.burst && std::string(c.burst) == burst;
            EXPECT_EQ(sg.count(burst), expected ? 1 : 0) << what << ": " << burst;
        }
        EXPECT_EQ(Inv_AppManager::STA_lfeCnt, c.lives) << what;
        if (c.burst) {
            const Json made = sg.creations(c.burst).at(0);
            if (std::string(c.tag) == "Player") {
                EXPECT_EQ(made["y"], 0.0) << "at the cannon";
            } else {
                EXPECT_GT(made["y"].get<double>(), 0.1) << "at the shot, as it touched";
            }
        }
    }
}

TEST_F(AlienShot, TwoShotsTakingTheCannonInOneStepCostOneLife) {
    ShooterGame sg(kFrame);
    writeFall(sg, R"({"name": "Target", "tag": "Player", "position": [0, 0], "components": [{"type": "Collider", "size": [1, 0.2]}]},
        {"name": "Second", "tag": "AlnFre", "position": [0.3, 1], "components": [
          {"type": "Body", "gravityScale": 1}, {"type": "Collider", "size": [0.1, 0.3]},
          {"type": "Aln_Fre", "explo_AlnFreHitGrd": "GroundBurst", "explo_PlyrHit": "CannonBurst"}]})");
    sg.start("Fall");
    sg.runSeconds(1);
    EXPECT_EQ(sg.count("CannonBurst"), 2) << "both shots met the cannon";
    EXPECT_FALSE(sg.exists("Target"));
    EXPECT_EQ(Inv_AppManager::STA_lfeCnt, 3);
    sg.runSeconds(2);
    EXPECT_EQ(sg.count("Cannon"), 2) << "the first cannon and one replacement";
}

}  // namespace
}  // namespace hop::test
