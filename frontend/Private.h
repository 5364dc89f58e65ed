#pragma once
// The title screen's privacy button: opens the privacy policy in the platform's browser.

#include "platform/Describe.h"

#include <string>

namespace hop {

class Private : public Behaviour {
public:
    std::string privacyUrl;  // only an http or https address is ever opened

    /// Bound to the button.
    void openPrivacyLink();
    static void describe(Describe<Private>& d);
};

}  // namespace hop
