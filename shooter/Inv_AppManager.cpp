#include "shooter/Inv_AppManager.h"

#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "shooter/Digits.h"
#include "shooter/InvUI_TxtMngr.h"
#include "shooter/Plyer_Contrl.h"

namespace hop {

void Inv_AppManager::start() {
    schedule(&Inv_AppManager::StrtStg, 3.5f);
    // Runs once this start step is over, at the frame's delayed calls.
    schedule(&Inv_AppManager::IniSpnShp, 0);
    switchObject(StgClrObj, false);
    inPly = false;
    switchObject(GmeOvrObj, false);
    STA_StgClr = false;
    lfeMinus = false;
    switchObject(Shld, false);
    if (isFstStg) STA_lfeCnt = 4;
    STA_isFstStg = isFstStg;
    ChekLfe();
    engine().app().setTargetFrameRate(600);
}

// Each flag is lowered before it is acted on, so two cannons lost before this step runs
// cost one life.
void Inv_AppManager::frame() {
    if (lfeMinus) {
        lfeMinus = false;
        --STA_lfeCnt;
        if (STA_lfeCnt > 0) schedule(&Inv_AppManager::ReSpnShp, 2.0f);
        ChekLfe();
    }
    if (STA_StgClr) {
        STA_StgClr = false;
        if (SceneObject* display = StgClrObj.get()) {
            display->setActive(true);
            engine().tweens().moveTo(*display, {{"x", 0}, {"time", 0.25f}, {"easetype", "linear"}});
        }
        if (cnPlyAd) schedule(&Inv_AppManager::ShowAnAd, 2.0f);
        schedule(&Inv_AppManager::LdNxtStgN, 4.0f);
    }
    if (Plyer_Contrl::SW_SH_Trigger) {
        Plyer_Contrl::SW_SH_Trigger = false;
        switchObject(Shld, true);
    }
}

// The icons show the lives besides the cannon in play, filled from Lfe_0. No lives left ends
// the game; a count outside 0 to 4 (a stage entered after a game over loses cannons below 0)
// changes nothing.
void Inv_AppManager::ChekLfe() {
    if (STA_lfeCnt == 0) {
        gameOver();
        return;
    }
    if (STA_lfeCnt < 1 || STA_lfeCnt > 4) return;
    const int32_t spare = STA_lfeCnt - 1;
    switchObject(Lfe_0, spare >= 1);
    switchObject(Lfe_1, spare >= 2);
    switchObject(Lfe_2, spare >= 3);
}

// No scene is loaded: the game-over display's own buttons lead on. The best score was
// already stored by the score display as the score changed.
void Inv_AppManager::gameOver() {
    writeLabel(GAMEOVERTEXT_presentScore, "Score : " + zeroFilled(InvUI_TxtMngr::presScre, 3));
    writeLabel(GAMEOVERTEXT_bestScore, "Best : " + zeroFilled(engine().prefs().getInt("TopScore"), 6));
    switchObject(GmeOvrObj, true);
    inPly = false;
    schedule(&Inv_AppManager::ShowAnAd, 2.0f);
}

void Inv_AppManager::StrtStg() { inPly = true; }

void Inv_AppManager::IniSpnShp() { spawnCannonAt(spnPos_In); }

// Whether a cannon is already there is not asked.
void Inv_AppManager::ReSpnShp() { spawnCannonAt(spnPos_Si); }

// The template's own y scale is how far above the floor the cannon stands. Without a floor
// no cannon can be placed.
void Inv_AppManager::spawnCannonAt(const ObjectRef& marker) {
    const SceneObject* floor = engine().findFirstByTag("Floor");
    if (!floor) return;
    const Vec3 at = positionOf(marker);
    engine().create(prf_Plyr, {at.x, floor->position().y + prf_Plyr.localScale().y, at.z});
}

void Inv_AppManager::LdNxtStgN() { engine().loadScene(nxtStgNme.name); }

// The advert hook of the stage's timeline: the shooter shows no adverts, so it does nothing.
void Inv_AppManager::ShowAnAd() {}

void Inv_AppManager::describe(Describe<Inv_AppManager>& d) {
    // Its start step must come before the score display's, which reads STA_isFstStg, and
    // before the wave's first count, which may already report a cleared stage.
    d.name("Inv_AppManager")
        .summary("The shooter's stage manager: lives, cannons, shield pickup, stage clear and game over")
        .priority(-100)
        .setting("isFstStg", &Inv_AppManager::isFstStg)
        .setting("nxtStgNme", &Inv_AppManager::nxtStgNme)
        .setting("prf_Plyr", &Inv_AppManager::prf_Plyr)
        .setting("spnPos_In", &Inv_AppManager::spnPos_In)
        .setting("spnPos_Si", &Inv_AppManager::spnPos_Si)
        .setting("StgClrObj", &Inv_AppManager::StgClrObj)
        .setting("GmeOvrObj", &Inv_AppManager::GmeOvrObj)
        .setting("Lfe_0", &Inv_AppManager::Lfe_0)
        .setting("Lfe_1", &Inv_AppManager::Lfe_1)
        .setting("Lfe_2", &Inv_AppManager::Lfe_2)
        .setting("GAMEOVERTEXT_presentScore", &Inv_AppManager::GAMEOVERTEXT_presentScore)
        .setting("GAMEOVERTEXT_bestScore", &Inv_AppManager::GAMEOVERTEXT_bestScore)
        .setting("Shld", &Inv_AppManager::Shld)
        .setting("cnPlyAd", &Inv_AppManager::cnPlyAd)
        .shared("inPly", &Inv_AppManager::inPly)
        .shared("STA_lfeCnt", &Inv_AppManager::STA_lfeCnt)
        .shared("lfeMinus", &Inv_AppManager::lfeMinus)
        .shared("STA_StgClr", &Inv_AppManager::STA_StgClr)
        .shared("STA_isFstStg", &Inv_AppManager::STA_isFstStg)
        .operation("ChekLfe", &Inv_AppManager::ChekLfe)
        .operation("StrtStg", &Inv_AppManager::StrtStg)
        .operation("IniSpnShp", &Inv_AppManager::IniSpnShp)
        .operation("ReSpnShp", &Inv_AppManager::ReSpnShp)
        .operation("LdNxtStgN", &Inv_AppManager::LdNxtStgN)
        .operation("ShowAnAd", &Inv_AppManager::ShowAnAd);
}

}  // namespace hop
