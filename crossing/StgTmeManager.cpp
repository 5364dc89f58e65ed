/*
 * Runs the stage countdown and draws it on whichever of two labels is active. start() picks the
 * white label and queues setTmr() and allowStart(); after that frame() does the counting, the
 * colour swap and the ending. The order of those two calls matters: the starting time must be in
 * tmr before couldStart is set, or frame() could take a leftover zero for time run out. tmr is
 * static, so TimeBonusManager reads the same clock without a reference to it.
 */
#include "crossing/StgTmeManager.h"

#include "crossing/AppManager.h"
#include "platform/Engine.h"
#include "platform/SceneHelpers.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hop {

std::string formatClock(float seconds) {
    // A float times 100 is exact in a double, so the rounding sees the true value.
    const double hundredths = std::round(static_cast<double>(seconds) * 100.0);
    // The sign is taken from the rounded hundredths, because the whole part alone would lose it:
    // -0.5 gives 50 here and prints as "-0.50", while -0.004 rounds to zero and prints as "0.00".
    const long long whole = std::llabs(static_cast<long long>(hundredths));
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", whole / 100, whole % 100);
    return text;
}

void StgTmeManager::start() {
    switchObject(Text_White, true);
    switchObject(Text_Red, false);
    thisText = Text_White;
    schedule(&StgTmeManager::setTmr, 0.01f);
    schedule(&StgTmeManager::allowStart, 2.0f);
}

void StgTmeManager::setTmr() {
    tmr = AppManager::static_stgTme;
    write(formatClock(tmr));
}

void StgTmeManager::allowStart() { couldStart = true; }

// At exactly 10.00 both colour tests hold: red, then straight back to white in one frame.
void StgTmeManager::frame() {
    if (couldStart) {
        if (AppManager::isPlaying) {
            tmr -= engine().time().delta;
            write(formatClock(tmr));
        }
        if (tmr <= 10 && !TenSecLeft) {
            thisText = Text_Red;
            TenSecLeft = true;
            switchObject(Text_White, false);
            switchObject(Text_Red, true);
        }
        if (tmr >= 10 && TenSecLeft) {
            thisText = Text_White;
            TenSecLeft = false;
            switchObject(Text_White, true);
            switchObject(Text_Red, false);
        }
    }
    if (tmr <= 0 && couldStart) {
        // Clearing the flag stops the count and lets outOfTime be raised once only; the write
        // below replaces any zero or negative reading written earlier in this frame.
        couldStart = false;  // for good
        AppManager::outOfTime = true;
        write("00:00");
    }
}

void StgTmeManager::write(std::string text) { writeLabel(thisText, std::move(text)); }

void StgTmeManager::describe(Describe<StgTmeManager>& d) {
    d.name("StgTmeManager")
        .summary("The crossing stage clock")
        .setting("Text_White", &StgTmeManager::Text_White)
        .setting("Text_Red", &StgTmeManager::Text_Red)
        .shared("tmr", &StgTmeManager::tmr)
        .operation("setTmr", &StgTmeManager::setTmr)
        .operation("allowStart", &StgTmeManager::allowStart);
}

}  // namespace hop
