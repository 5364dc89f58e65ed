/*
 * Passes the address from the scene data to the application services at each press, and keeps no
 * other state.
 */
#include "frontend/Private.h"

#include "platform/AppServices.h"
#include "platform/Engine.h"

namespace hop {

void Private::openPrivacyLink() { engine().app().openUrl(privacyUrl); }

void Private::describe(Describe<Private>& d) {
    d.name("Private")
        .summary("Opens the privacy-policy page")
        .setting("privacyUrl", &Private::privacyUrl)
        .operation("openPrivacyLink", &Private::openPrivacyLink);
}

}  // namespace hop
