/*
 * Turns the time left on the stage clock into score through a chain of timed steps. start() fixes
 * the amount in thisTmrInt, TextInstan() follows one second later and AddScor() two seconds after
 * that. Since the later steps use the stored amount, the label, the flying text and the payment
 * agree even if the clock changes meanwhile.
 */
#include "crossing/TimeBonusManager.h"

#include "crossing/StgTmeManager.h"
#include "crossing/UI_TextManager.h"
#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

#include <cmath>
#include <string>

namespace hop {

int32_t timeBonus(float secondsLeft) {
    const double value = secondsLeft;
    double whole = std::floor(value);
    const double fraction = value - whole;  // exact: both are floats widened to double
    // An exact half moves up only from an odd number: 12.5 stays at 12, while 13.5 becomes 14.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return static_cast<int32_t>(whole);
}

void TimeBonusManager::start() {
    thisTmrInt = timeBonus(StgTmeManager::tmr);
    writeLabel(thisText, "Time Bonus : " + std::to_string(thisTmrInt));
    scoreTarg = engine().findFirstByTag("Score");
    schedule(&TimeBonusManager::TextInstan, 1.0f);
}

void TimeBonusManager::TextInstan() {
    const Vec3 spawn = positionOf(TextSpnPos);
    SceneObject* flying = engine().create(Tmpl_TextFly, {spawn.x, spawn.y, 81});
    thisTextFlyObject = flying;
    if (flying) {
        writeLabel(thisTextFlyObject, "+" + std::to_string(thisTmrInt));
        if (SceneObject* label = scoreTarg.get())
            engine().tweens().moveTo(*flying, {{"position", label->position()}, {"time", 2}, {"easetype", "linear"}});
    }
    engine().create(SFX_BonusScoreText);
    // The wait equals the two-second flight above, so change both together. It is queued even when
    // no text or score label was found, so the bonus is still paid.
    schedule(&TimeBonusManager::AddScor, 2.0f);
}

void TimeBonusManager::AddScor() {
    UI_TextManager::presentScore += thisTmrInt;
    // The flag makes UI_TextManager redraw the labels and check the stored best on its next frame;
    // changing presentScore alone does neither.
    UI_TextManager::checkScoreDisplay = true;
    engine().create(SFX_PlusScor);
}

void TimeBonusManager::describe(Describe<TimeBonusManager>& d) {
    d.name("TimeBonusManager")
        .summary("Pays the seconds left on the clock at a stage clear")
        .setting("thisText", &TimeBonusManager::thisText)
        .setting("Tmpl_TextFly", &TimeBonusManager::Tmpl_TextFly)
        .setting("TextSpnPos", &TimeBonusManager::TextSpnPos)
        .setting("SFX_PlusScor", &TimeBonusManager::SFX_PlusScor)
        .setting("SFX_BonusScoreText", &TimeBonusManager::SFX_BonusScoreText)
        .operation("TextInstan", &TimeBonusManager::TextInstan)
        .operation("AddScor", &TimeBonusManager::AddScor);
}

}  // namespace hop
