/*
 * On waking, the component logs and stores the Android identifier, then asks the advertising
 * service to start with itself as listener.
 */
#include "services/MyAdInit.h"

#include "platform/Engine.h"
#include "platform/Log.h"

namespace hop {

void MyAdInit::wake() { InitializeAds(); }

// The Android identifier serves every platform the game runs on.
void MyAdInit::InitializeAds() {
    engine().log().write(_androidGameId);
    _gameId = _androidGameId;
    Advertising& ads = engine().advertising();
    // Both checks must pass: a network already initialised is not started twice, and an
    // unsupported device gets no request, so no callback follows from this call.
    if (!ads.initialized() && ads.supported()) ads.initialize(_gameId, _testMode, *this);
}

void MyAdInit::onInitializationComplete() { engine().log().write("Zentra Ads initialization complete."); }

// A failure is only logged; nothing here tries the start again.
void MyAdInit::onInitializationFailed(AdvertError error, std::string_view message) {
    engine().log().write("Zentra Ads Initialization Failed: " + std::string(errorName(error)) + " - " +
                         std::string(message));
}

void MyAdInit::describe(Describe<MyAdInit>& d) {
    d.name("MyAdInit")
        .summary("Starts the advertising network once with the game's identifier")
        .setting("_androidGameId", &MyAdInit::_androidGameId)
        .setting("_testMode", &MyAdInit::_testMode)
        .operation("InitializeAds", &MyAdInit::InitializeAds);
}

}  // namespace hop
