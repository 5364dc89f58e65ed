#pragma once
// The button that asks the player to rate the game. It pulses until it has been pressed once
// (remembered for good under "PlayCounter"); every press opens the store page a second later.

#include "platform/Describe.h"

#include <string>

namespace hop {

class RateButton : public Behaviour {
public:
    TemplateRef Audio_Button;  // the press sound
    std::string storeUrl;      // only an http or https address is ever opened

    /// The pulse, when the button was never pressed, runs as long as the scene does.
    void start() override;
    /// Bound to the button.
    void buttonPress();
    void Ratnow();
    static void describe(Describe<RateButton>& d);
};

}  // namespace hop
