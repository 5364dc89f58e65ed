/*
 * Chooses between two flights as the text starts, according to hitScore. A paying text looks up
 * the object tagged "Score", flies there and has AddScor() change the shared score in
 * UI_TextManager; the other kind only gets a relative drift.
 */
#include "crossing/TxtFlying.h"

#include "crossing/UI_TextManager.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace hop {

void TxtFlying::start() {
    TweenService& tweens = engine().tweens();
    scoreTarg = engine().findFirstByTag("Score");
    if (hitScore) {
        SceneObject* label = scoreTarg.get();
        if (label) tweens.moveTo(object(), {{"position", label->position()}, {"time", 2}, {"easetype", "linear"}});
        // The payment, the flight and the delay of the shake all use two seconds and must change
        // together. The payment does not depend on the label, so the score rises even if none is
        // found.
        schedule(&TxtFlying::AddScor, 2.0f);
        // The label shakes sideways as the text lands on it.
        if (label) tweens.shakePosition(*label, {{"x", 0.15f}, {"time", 0.4f}, {"delay", 2}});
    } else {
        tweens.moveBy(object(), {{"x", -1}, {"y", -1}, {"time", 2}, {"easetype", "linear"}});
    }
    if (isBonusScoreTxt) engine().create(SFX_BonusScoreText);
}

void TxtFlying::AddScor() {
    UI_TextManager::presentScore += howMuchScore;
    // Without this flag the new total would stay off the labels until something else asked for a
    // refresh.
    UI_TextManager::checkScoreDisplay = true;
    engine().create(SFX_PlusScor);
}

void TxtFlying::describe(Describe<TxtFlying>& d) {
    d.name("TxtFlying")
        .summary("A score text that flies to the score label and pays, or drifts away")
        .setting("hitScore", &TxtFlying::hitScore)
        .setting("howMuchScore", &TxtFlying::howMuchScore)
        .setting("SFX_PlusScor", &TxtFlying::SFX_PlusScor)
        .setting("SFX_BonusScoreText", &TxtFlying::SFX_BonusScoreText)
        .setting("isBonusScoreTxt", &TxtFlying::isBonusScoreTxt)
        .operation("AddScor", &TxtFlying::AddScor);
}

}  // namespace hop
