/*
 * Pulses the button until a press is on record, and answers a press with a sound and, a second
 * later, the store page.
 */
#include "frontend/RateButton.h"

#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "platform/Tween.h"

namespace hop {

// "PlayCounter" is a flag: only ever written with 1 and only tested against 0.
void RateButton::start() {
    if (engine().prefs().getInt("PlayCounter") != 0) return;
    // Grows by 3% in 0.7 s and shrinks back in the next 0.7 s, so one pulse lasts 1.4 s.
    engine().tweens().scaleBy(object(), {{"x", 1.03}, {"y", 1.03}, {"time", 0.7}, {"easetype", "linear"},
                                         {"looptype", "pingPong"}});
}

void RateButton::buttonPress() {
    // Stored at the press, not when the page opens; start reads it, so the pulse stays away from
    // the next start on.
    engine().prefs().setInt("PlayCounter", 1);
    schedule(&RateButton::Ratnow, 1);
    engine().create(Audio_Button);
}

void RateButton::Ratnow() { engine().app().openUrl(storeUrl); }

void RateButton::describe(Describe<RateButton>& d) {
    d.name("RateButton")
        .summary("Asks the player to rate the game and opens its store page")
        .setting("Audio_Button", &RateButton::Audio_Button)
        .setting("storeUrl", &RateButton::storeUrl)
        .operation("buttonPress", &RateButton::buttonPress)
        .operation("Ratnow", &RateButton::Ratnow);
}

}  // namespace hop
