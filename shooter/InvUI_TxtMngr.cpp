#include "shooter/InvUI_TxtMngr.h"

#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SceneHelpers.h"
#include "shooter/Digits.h"
#include "shooter/Inv_AppManager.h"

namespace hop {

// Runs after the stage manager's start step (see its priority), so STA_isFstStg is this
// stage's.
void InvUI_TxtMngr::start() {
    chckScreDisplay = false;
    if (Inv_AppManager::STA_isFstStg) presScre = 0;
    scoreDisplay();
}

void InvUI_TxtMngr::frame() {
    if (!chckScreDisplay) return;
    chckScreDisplay = false;
    scoreDisplay();
}

// The game-over best label shows the best as it stood before this refresh stored a new one,
// so it lags one change behind the play label.
void InvUI_TxtMngr::scoreDisplay() {
    Preferences& prefs = engine().prefs();
    writeLabel(TEXT_presentScore, zeroFilled(presScre, 6));
    writeLabel(GAMEOVERTEXT_presentScore, "Score : " + zeroFilled(presScre, 6));
    writeLabel(GAMEOVERTEXT_bestScore, "Best : " + zeroFilled(prefs.getInt("TopScore"), 6));
    if (presScre > prefs.getInt("TopScore")) prefs.setInt("TopScore", presScre);
    writeLabel(TEXT_bestScore, zeroFilled(prefs.getInt("TopScore"), 6));
}

void InvUI_TxtMngr::describe(Describe<InvUI_TxtMngr>& d) {
    d.name("InvUI_TxtMngr")
        .summary("The shooter's score and best score, and the stored best")
        .setting("TEXT_presentScore", &InvUI_TxtMngr::TEXT_presentScore)
        .setting("TEXT_bestScore", &InvUI_TxtMngr::TEXT_bestScore)
        .setting("GAMEOVERTEXT_presentScore", &InvUI_TxtMngr::GAMEOVERTEXT_presentScore)
        .setting("GAMEOVERTEXT_bestScore", &InvUI_TxtMngr::GAMEOVERTEXT_bestScore)
        .shared("presScre", &InvUI_TxtMngr::presScre)
        .shared("chckScreDisplay", &InvUI_TxtMngr::chckScreDisplay);
}

}  // namespace hop
