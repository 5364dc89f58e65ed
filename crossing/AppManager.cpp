/*
 * Turns class-level flags raised by the frog and the clock into changes on the stage, testing them
 * once a frame in frame(). A death goes through ChkLives, which redraws the icons and then either
 * asks for the next frog or ends the game. A frog that gets home raises targetCounter, which picks
 * a sound and either the next frog or the stage clear. Whatever has to wait is handed to schedule,
 * so several steps can be pending at once. start() has to come first, as it prepares the home
 * flags and finds the advert and leaderboard objects.
 */
#include "crossing/AppManager.h"

#include "crossing/UI_TextManager.h"
#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "services/LeaderboardIds.h"
#include "services/MyInterstitAds.h"
#include "services/Nw_Googldrbrd.h"

namespace hop {

void AppManager::start() {
    engine().app().setTargetFrameRate(600);
    static_stgTme = 120.0f;
    // Copies this stage's own setting to class level, where other classes can read it without a
    // reference to this object.
    STATIC_firstStge = firstStge;
    // Runs after this start step is over, so it sees the lives set below.
    schedule(&AppManager::ChkLives, 0);
    // The home flags are static and would otherwise keep their values from the stage before.
    // targetCounter belongs to the object and begins at 0 by itself.
    gotToTarget = false;
    target0Done = false;
    target1Done = false;
    target2Done = false;
    target3Done = false;
    // Lives are refilled on a first stage alone; on later stages lfeCount keeps what the player
    // had left.
    if (STATIC_firstStge) {
        // Four lives go with three icons because the icons count the frogs in reserve, not the one
        // in play.
        lfeCount = 4;
        switchObject(UI_Life0, true);
        switchObject(UI_Life1, true);
        switchObject(UI_Life2, true);
    }
    // Looked up once here and kept for the delayed advert and the score report, which both test
    // for the component before using it.
    adObj = engine().findFirstByTag("MyAdObj");
    LBObj = engine().findFirstByTag("MyLBObj");
}

// Each flag is lowered before it is acted on, so an event is handled once however many
// times it was raised since the last frame.
void AppManager::frame() {
    if (isDead) {
        isDead = false;
        // The count must drop before ChkLives reads it: from 4 it becomes 3, so UI_Life2 goes dark
        // and a frog is due in 2 seconds; from 1 it becomes 0 and the game ends.
        --lfeCount;
        ChkLives();
    }
    if (gotToTarget) {
        gotToTarget = false;
        ++targetCounter;
        // The running count alone decides what happens, whichever home was reached. Counts 1 to 3
        // bring the next frog after half a second, sooner than the 2 seconds after a death.
        switch (targetCounter) {
            case 1:
                engine().create(SFX_Dittie0);
                schedule(&AppManager::SpnFrog, 0.5f);
                break;
            case 2:
                engine().create(SFX_Dittie1);
                schedule(&AppManager::SpnFrog, 0.5f);
                break;
            case 3:
                engine().create(SFX_Dittie2);
                schedule(&AppManager::SpnFrog, 0.5f);
                break;
            case 4:
                engine().create(SFX_Dittie3);
                isPlaying = false;
                switchObject(Clear_Display, true);
                // No frog is requested on the fourth home. The advert, if allowed, comes at 5
                // seconds, two seconds before the next scene is loaded at 7.
                schedule(&AppManager::loadNxtStge, 7.0f);
                if (canPlayAds) schedule(&AppManager::showAnAdvert, 5.0f);
                break;
            default:
                break;
        }
    }
    // Running out of time ends the game however many lives are left.
    if (outOfTime) {
        isPlaying = false;
        outOfTime = false;
        gameOver();
    }
}

// Shows one icon fewer than there are lives and requests a frog while any life remains. It is
// reached from start() by schedule and from frame() directly after a death.
void AppManager::ChkLives() {
    if (lfeCount == 4) {
        switchObject(UI_Life2, true);
        switchObject(UI_Life1, true);
        switchObject(UI_Life0, true);
        schedule(&AppManager::SpnFrog, 2.0f);
        return;
    }
    switch (lfeCount) {
        case 3:
            switchObject(UI_Life0, true);
            switchObject(UI_Life1, true);
            switchObject(UI_Life2, false);
            schedule(&AppManager::SpnFrog, 2.0f);
            break;
        case 2:
            switchObject(UI_Life0, true);
            switchObject(UI_Life1, false);
            switchObject(UI_Life2, false);
            schedule(&AppManager::SpnFrog, 2.0f);
            break;
        // The last life has no icon but still gets its frog.
        case 1:
            switchObject(UI_Life0, false);
            switchObject(UI_Life1, false);
            switchObject(UI_Life2, false);
            schedule(&AppManager::SpnFrog, 2.0f);
            break;
        case 0:
            gameOver();
            break;
        default:
            break;
    }
}

void AppManager::gameOver() {
    isPlaying = false;
    switchObject(GO_Display, true);
    schedule(&AppManager::showAnAdvert, 2.0f);  // whatever canPlayAds says
    // The score is sent at once, without waiting for the advert, and is skipped if no leaderboard
    // component was found.
    if (Nw_Googldrbrd* leaderboard = findComponent<Nw_Googldrbrd>(LBObj))
        leaderboard->ReportScre(UI_TextManager::presentScore, LeaderboardIds::leaderboard_quibbetz_rank);
}

// There is never a second frog: overlapping schedules (a death and a home in one frame)
// find the first one already there.
void AppManager::SpnFrog() {
    // This relies on the frog made from tmpl_Froggy carrying the Player tag. Returning here also
    // leaves isPlaying as it was.
    if (engine().findFirstByTag("Player")) return;
    isPlaying = true;
    engine().create(tmpl_Froggy, positionOf(FroggySpnPos));
}

void AppManager::loadNxtStge() { engine().loadScene(nxtStgeString.name); }

void AppManager::showAnAdvert() {
    if (MyInterstitAds* advert = findComponent<MyInterstitAds>(adObj)) advert->ShowAd();
}

void AppManager::ShwLB() {
    if (Nw_Googldrbrd* leaderboard = findComponent<Nw_Googldrbrd>(LBObj)) leaderboard->ShowLederboard();
}

// Settings are members of the single object, while shared entries are the static ones. Each method
// passed to schedule is also registered as an operation.
void AppManager::describe(Describe<AppManager>& d) {
    // Its start step must come before the score display's, which reads STATIC_firstStge.
    d.name("AppManager")
        .summary("The crossing game's stage manager: lives, frogs, homes, stage clear and game over")
        .priority(-100)
        .setting("tmpl_Froggy", &AppManager::tmpl_Froggy)
        .setting("FroggySpnPos", &AppManager::FroggySpnPos)
        .setting("firstStge", &AppManager::firstStge)
        .setting("GO_Display", &AppManager::GO_Display)
        .setting("Clear_Display", &AppManager::Clear_Display)
        .setting("UI_Life0", &AppManager::UI_Life0)
        .setting("UI_Life1", &AppManager::UI_Life1)
        .setting("UI_Life2", &AppManager::UI_Life2)
        .setting("SFX_Dittie0", &AppManager::SFX_Dittie0)
        .setting("SFX_Dittie1", &AppManager::SFX_Dittie1)
        .setting("SFX_Dittie2", &AppManager::SFX_Dittie2)
        .setting("SFX_Dittie3", &AppManager::SFX_Dittie3)
        .setting("nxtStgeString", &AppManager::nxtStgeString)
        .setting("canPlayAds", &AppManager::canPlayAds)
        .shared("isPlaying", &AppManager::isPlaying)
        .shared("isDead", &AppManager::isDead)
        .shared("gotToTarget", &AppManager::gotToTarget)
        .shared("outOfTime", &AppManager::outOfTime)
        .shared("lfeCount", &AppManager::lfeCount)
        .shared("target0Done", &AppManager::target0Done)
        .shared("target1Done", &AppManager::target1Done)
        .shared("target2Done", &AppManager::target2Done)
        .shared("target3Done", &AppManager::target3Done)
        .shared("STATIC_firstStge", &AppManager::STATIC_firstStge)
        .shared("static_stgTme", &AppManager::static_stgTme)
        .operation("ChkLives", &AppManager::ChkLives)
        .operation("SpnFrog", &AppManager::SpnFrog)
        .operation("loadNxtStge", &AppManager::loadNxtStge)
        .operation("showAnAdvert", &AppManager::showAnAdvert)
        .operation("ShwLB", &AppManager::ShwLB);
}

}  // namespace hop
