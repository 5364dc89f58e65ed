#include "crossing/UI_TextManager.h"

#include "crossing/AppManager.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

#include <string>

namespace hop {

// Runs after the stage manager's start step (see its priority), so STATIC_firstStge is
// this stage's.
void UI_TextManager::start() {
    checkScoreDisplay = false;
    if (AppManager::STATIC_firstStge) presentScore = 0;
    scoreDisplay();
}

void UI_TextManager::frame() {
    if (!checkScoreDisplay) return;
    checkScoreDisplay = false;
    scoreDisplay();
}

// The game-over label shows the best as it stood before this refresh stored a new one, so
// it lags one change behind the play label.
void UI_TextManager::scoreDisplay() {
    Preferences& prefs = engine().prefs();
    writeLabel(TEXT_presentScore, std::to_string(presentScore));
    writeLabel(GAMEOVERTEXT_presentScore, "Score : " + std::to_string(presentScore));
    writeLabel(GAMEOVERTEXT_bestScore, "Best : " + std::to_string(prefs.getInt("TopScore")));
    if (presentScore > prefs.getInt("TopScore")) prefs.setInt("TopScore", presentScore);
    writeLabel(TEXT_bestScore, std::to_string(prefs.getInt("TopScore")));
}

void UI_TextManager::describe(Describe<UI_TextManager>& d) {
    d.name("UI_TextManager")
        .summary("The crossing game's score and best score, and the stored best")
        .setting("TEXT_presentScore", &UI_TextManager::TEXT_presentScore)
        .setting("TEXT_bestScore", &UI_TextManager::TEXT_bestScore)
        .setting("GAMEOVERTEXT_presentScore", &UI_TextManager::GAMEOVERTEXT_presentScore)
        .setting("GAMEOVERTEXT_bestScore", &UI_TextManager::GAMEOVERTEXT_bestScore)
        .shared("presentScore", &UI_TextManager::presentScore)
        .shared("checkScoreDisplay", &UI_TextManager::checkScoreDisplay);
}

}  // namespace hop
