/*
 * Asks once, at start, for 600 frames per second, which the platform honours as far as it can.
 */
#include "frontend/TitleScr.h"

#include "platform/AppServices.h"
#include "platform/Engine.h"

namespace hop {

void TitleScr::start() { engine().app().setTargetFrameRate(600); }

void TitleScr::describe(Describe<TitleScr>& d) {
    d.name("TitleScr").summary("Sets the frame-rate target of the title screen");
}

}  // namespace hop
