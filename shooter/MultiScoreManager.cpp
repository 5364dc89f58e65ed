/*
 * Runs the multiplier as an on/off cycle, with the slider's value as the only store of the charge.
 * Scoring hits raise plsMulti, and the frame step drains the meter, takes the charge, then tests
 * for full and empty. No score is computed here; multiIsAlve only tells whether the multiplier is
 * on.
 */
#include "shooter/MultiScoreManager.h"

#include "platform/Components.h"
#include "platform/Engine.h"
#include "platform/Find.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

namespace hop {

namespace {
/// Seconds a full meter takes to drain.
constexpr float kDrainSeconds = 15;
/// What one scoring hit adds: seven in a row fill an empty meter, six reach only 0.9.
constexpr float kCharge = 0.15f;
}  // namespace

void MultiScoreManager::start() {
    switchObject(TEXT_X3isAtive, false);
    multiIsAlve = false;
    setMeter(0);
}

// The meter is the slider itself; it stops at either end.
void MultiScoreManager::frame() {
    // Draining comes first so that a charge reaching the top still reads exactly 1 below: 0.9 less
    // a small drain plus 0.15 passes 1 and stops there. Drained afterwards, it would read just
    // under 1 and never switch on.
    setMeter(meter() - engine().time().delta / kDrainSeconds);
    // Being a flag, it adds one charge however many hits share a frame. Raised while the
    // multiplier is on, it waits until the multiplier is off.
    if (plsMulti && !multiIsAlve) {
        plsMulti = false;
        setMeter(meter() + kCharge);
    }
    if (meter() == 1 && !multiIsAlve) {
        engine().create(SFX_MultiIs);
        engine().create(Explo_LfeRfll, positionOf(TEXT_X3isAtive));
        switchObject(TEXT_X3isAtive, true);
        multiIsAlve = true;
        thisTextX3Bon = engine().create(TEXT_X3Bon, {0, 1, 600});
    }
    if (meter() == 0 && multiIsAlve) {
        multiIsAlve = false;
        switchObject(TEXT_X3isAtive, false);
    }
}

float MultiScoreManager::meter() const {
    const Slider* slider = findComponent<Slider>(sldeObject);
    // Without a slider the meter reads 0, so the multiplier never switches on.
    return slider ? slider->value : 0;
}

void MultiScoreManager::setMeter(float value) {
    if (Slider* slider = findComponent<Slider>(sldeObject)) slider->setValue(value);
}

void MultiScoreManager::describe(Describe<MultiScoreManager>& d) {
    d.name("MultiScoreManager")
        .summary("The score multiplier: the meter that scoring hits charge, and five-fold scores while it is on")
        .setting("sldeObject", &MultiScoreManager::sldeObject)
        .setting("TEXT_X3isAtive", &MultiScoreManager::TEXT_X3isAtive)
        .setting("SFX_MultiIs", &MultiScoreManager::SFX_MultiIs)
        .setting("TEXT_X3Bon", &MultiScoreManager::TEXT_X3Bon)
        .setting("Explo_LfeRfll", &MultiScoreManager::Explo_LfeRfll)
        .shared("plsMulti", &MultiScoreManager::plsMulti)
        .shared("multiIsAlve", &MultiScoreManager::multiIsAlve);
}

}  // namespace hop
