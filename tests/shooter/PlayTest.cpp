// The shooter's behaviours playing together in one small stage, through the real frame loop,
// physics and keys: the cannon's shot kills an alien of the marching wave and scores, an alien
// shot takes the cannon and a replacement follows, and a cleared wave leads to the next scene.

#include "tests/shooter/ShooterFixtures.h"

#include "shooter/AlnWveMan.h"
#include "shooter/InvUI_TxtMngr.h"
#include "shooter/Inv_AppManager.h"
#include "shooter/Plyer_Contrl.h"

namespace hop::test {
namespace {

/// A stage 10 units wide: the managers, the floor at y -6, the reset markers and the bounds,
/// a cannon at x 0, and a wave of `aliens` in one row above it whose largest shot delay is
/// `shotDelay`.
void writePlayStage(const ShooterGame& g, int aliens, float shotDelay) {
    g.sprites({"Frame0", "Frame1"});
    for (const char* t : {"Burst", "Sound", "Next"}) g.templ(t, std::string(R"({"name": ")") + t + R"("})");
    g.scene("After", R"([{"name": "AfterStage"}])");
    // The shot has no gravity, so it climbs straight from the muzzle, and its collider is a
    // trigger, so it reports what it meets without pushing it.
    g.templ("Shot", R"({"name": "Shot", "components": [{"type": "Body", "gravityScale": 0},
        {"type": "Collider", "size": [0.1, 0.3], "trigger": true},
        {"type": "BlletFre", "spd": 900, "Explo_AlnDth_Green": "Burst", "Explo_PlyBlletHtBse": "Burst"}]})");
    g.templ("AlienShot", R"({"name": "AlienShot", "tag": "AlnFre", "components": [{"type": "Body", "gravityScale": 0.5},
        {"type": "Collider", "size": [0.1, 0.3]}, {"type": "Aln_Fre", "explo_AlnFreHitGrd": "Burst", "explo_PlyrHit": "Burst"}]})");
    // The scale of 0.5 in y also sets how high the cannon stands: it comes that far above the
    // floor's origin, at -6 + 0.5 = -5.5, which a test below checks.
    g.templ("Cannon", R"({"name": "Cannon", "tag": "Player", "scale": [1, 0.5], "components": [
        {"type": "Collider", "size": [0.8, 0.5]},
        {"type": "Plyer_Contrl", "dply_NrmlFre": "Muzzle", "prf_NrmlFre": "Shot", "SFX_NrmlFre": "Sound"}],
      "children": [{"name": "Muzzle", "position": [0, 1]}]})");
    std::string row;
    for (int i = 0; i < aliens; ++i) {
        // Alien i stands at x i in the wave and takes the tag Alien0, Alien1 or Alien2 in turn, so
        // for the first three the name and the tag agree; Alien0 is the one above the cannon.
        const std::string n = std::to_string(i);
        row += std::string(i ? ",\n" : "") + R"({"name": "Alien)" + n + R"(", "tag": "Alien)" + std::to_string(i % 3) +
               R"(", "position": [)" + std::to_string(i * 1.0f) + R"(, 0], "components": [
                 {"type": "Sprite", "sprite": "Frame0"}, {"type": "Collider", "size": [0.6, 0.5], "trigger": true},
                 {"type": "AlienAnimate", "st_Img": "Frame0", "Al_Img": "Frame1", "prf_AlnFre": "AlienShot"}]})";
    }
    // Clear starts inactive, so a test can see the stage manager switch it on.
    g.scene("Play", R"([
        {"name": "Manager", "components": [{"type": "Inv_AppManager", "isFstStg": true, "nxtStgNme": "After",
          "prf_Plyr": "Cannon", "spnPos_In": "Spawn", "spnPos_Si": "Spawn", "StgClrObj": "Clear"}]},
        {"name": "Display", "components": [{"type": "InvUI_TxtMngr", "TEXT_presentScore": "Score"}]},
        {"name": "Score", "components": [{"type": "Text"}]},
        {"name": "Clear", "active": false},
        {"name": "Pad", "components": [{"type": "Inv_CtrlButtns"}]},
        {"name": "Spawn", "position": [0, 0]},
        {"name": "Floor", "tag": "Floor", "position": [0, -6], "components": [{"type": "Collider", "size": [12, 0.2], "trigger": true}]},
        {"name": "Left", "tag": "L_HorizReset", "position": [-5, 0], "components": [{"type": "Collider", "size": [0.2, 14]}]},
        {"name": "Right", "tag": "R_HorizReset", "position": [5, 0], "components": [{"type": "Collider", "size": [0.2, 14]}]},
        {"name": "Top", "tag": "T_Bnd", "position": [0, 7], "components": [{"type": "Collider", "size": [12, 0.2]}]},
        {"name": "LB", "position": [-5, 0]}, {"name": "RB", "position": [5, 0]},
        {"name": "TB", "position": [0, 6]}, {"name": "BB", "position": [0, -6]},
        {"name": "Wave", "position": [0, 3], "components": [{"type": "AlnWveMan", "spd": 1, "freSpd": )" +
                          std::to_string(shotDelay) + R"(, "fstWvePos": "Wave", "l_Bnd": "LB", "r_Bnd": "RB",
          "t_Bnd": "TB", "b_Bnd": "BB"}], "children": [)" + row + R"(]}
    ])");
}

// The tests expect four lives and a score counted from zero whichever test ran before, yet they
// read these from static members, so starting a game must set them anew.
class Play : public ::testing::Test {
protected:
    ShooterGame g{kFrame};
};

TEST_F(Play, TheCannonsShotKillsTheAlienAboveItScoresAndTheWaveCountsAgain) {
    writePlayStage(g, 3, 1000);
    g.start("Play");
    // Play begins 3.5 s after the load, so 3.6 s is just past it; the check of inPly guards the
    // key press that follows.
    g.runSeconds(3.6);
    ASSERT_TRUE(Inv_AppManager::inPly);
    ASSERT_EQ(g.count("Cannon"), 1);
    EXPECT_EQ(g.made("Cannon")[0]->position().y, -5.5f);
    g.world().keys().tap("space");
    // One frame is enough for the tap to be taken and short enough that the shot is still in the
    // air, which is why cnFre is false here and true again once the shot has ended.
    g.runFrames(1);
    ASSERT_EQ(g.count("Shot"), 1);
    EXPECT_FALSE(Plyer_Contrl::cnFre);
    g.runSeconds(1);
    EXPECT_EQ(g.count("Shot"), 0);
    EXPECT_FALSE(g.exists("Alien0")) << "the alien straight above the cannon";
    EXPECT_TRUE(g.exists("Alien1"));
    EXPECT_EQ(InvUI_TxtMngr::presScre, 1);
    EXPECT_EQ(g.label("Score"), "000001");
    EXPECT_TRUE(Plyer_Contrl::cnFre);
    EXPECT_EQ(AlnWveMan::AlnCnt, 2);
}

TEST_F(Play, AShotThatMissesEndsAtTheTopBoundAndTheCannonMayFireAgain) {
    writePlayStage(g, 3, 1000);
    g.start("Play");
    g.runSeconds(3.6);
    // The key stays down for ten frames and is released before the tap, so the cannon fires from
    // about x -1, clear of Alien0, whose collider reaches only 0.3 to the left of its centre.
    g.world().keys().press("a");
    g.runFrames(10);  // a unit to the left, under no alien
    g.world().keys().release("a");
    g.world().keys().tap("space");
    // The shot has farther to go than in the test above, to the bound at y 7 instead of the row at
    // y 3, hence the longer run.
    g.runSeconds(1.5);
    EXPECT_EQ(g.count("Shot"), 0);
    EXPECT_EQ(InvUI_TxtMngr::presScre, 0);
    EXPECT_TRUE(Plyer_Contrl::cnFre);
    EXPECT_EQ(AlnWveMan::AlnCnt, 3);
}

TEST_F(Play, AnAlienShotTakesTheCannonAndAReplacementComesTwoSecondsLater) {
    writePlayStage(g, 1, 0.01f);  // one alien, firing all the time, straight above the cannon
    g.start("Play");
    g.runSeconds(3.5);
    while (Inv_AppManager::STA_lfeCnt == 4 && g.now() < 10) g.runFrames(1);
    // The loop also gives up at 10 s, so this check tells a lost life from a timeout before the
    // time is noted.
    ASSERT_EQ(Inv_AppManager::STA_lfeCnt, 3);
    const double lostAt = g.now();
    EXPECT_EQ(g.count("Cannon"), 0);
    g.runSeconds(2);
    EXPECT_EQ(g.count("Cannon"), 1);
    EXPECT_NEAR(g.callTimes("ReSpnShp").at(0) - lostAt, 2, kFrame);
}

TEST_F(Play, TheLastAlienKilledClearsTheStageAndTheNextSceneFollowsFourSecondsLater) {
    writePlayStage(g, 1, 1000);
    g.start("Play");
    g.runSeconds(3.6);
    g.world().keys().tap("space");
    g.runSeconds(1);
    ASSERT_FALSE(g.exists("Alien0"));
    EXPECT_TRUE(g.on("Clear"));
    EXPECT_EQ(g.world().sceneName(), "Play");
    // The four seconds count from the clearing, which came during the one-second run above, so
    // four more seconds are enough to pass the load.
    g.runSeconds(4);
    EXPECT_EQ(g.world().sceneName(), "After");
}

}  // namespace
}  // namespace hop::test
