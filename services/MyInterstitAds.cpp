/*
 * Chooses the placement for the running platform on waking, requests its advert on start, and
 * shows it when ShowAd is called. Load and show both use the same _adUnitId and pass this object
 * as the listener, so the network's answers come back to the callbacks here. The failure callbacks
 * write to the log and the others are empty.
 */
#include "services/MyInterstitAds.h"

#include "platform/AppServices.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace hop {

void MyInterstitAds::wake() {
    engine().keepAcrossScenes(object());
    // Every platform except the iPhone takes the Android placement. The choice is made here
    // because start() loads with it; before this line _adUnitId is empty.
    _adUnitId = engine().app().platform() == RunningPlatform::IPhone ? _iOsAdUnitId : _androidAdUnitId;
}

// The one load of the run: it goes out whether or not the network has finished starting.
void MyInterstitAds::start() { LoadAd(); }

void MyInterstitAds::LoadAd() {
    engine().log().write("Loading Ad: " + _adUnitId);
    engine().advertising().load(_adUnitId, *this);
}

// A second show asks for an advert that was never reloaded; the network decides what that gives.
void MyInterstitAds::ShowAd() {
    engine().log().write("Showing Ad: " + _adUnitId);
    engine().advertising().show(_adUnitId, *this);
}

void MyInterstitAds::onAdvertLoaded(std::string_view) {}

// No new load is requested, so after a failure another one needs an outside call to LoadAd.
void MyInterstitAds::onAdvertLoadFailed(std::string_view placement, AdvertError error, std::string_view message) {
    engine().log().write("Error loading Ad Unit: " + std::string(placement) + " - " + std::string(errorName(error)) +
                         " - " + std::string(message));
}

void MyInterstitAds::onAdvertShowFailed(std::string_view placement, AdvertError error, std::string_view message) {
    engine().log().write("Error showing Ad Unit " + std::string(placement) + ": " + std::string(errorName(error)) +
                         " - " + std::string(message));
}

void MyInterstitAds::onAdvertShowStarted(std::string_view) {}

void MyInterstitAds::onAdvertClicked(std::string_view) {}

void MyInterstitAds::onAdvertShowCompleted(std::string_view, AdvertCompletion) {}

void MyInterstitAds::describe(Describe<MyInterstitAds>& d) {
    d.name("MyInterstitAds")
        .summary("Loads one interstitial advert at start and shows it when asked")
        .setting("_androidAdUnitId", &MyInterstitAds::_androidAdUnitId)
        .setting("_iOsAdUnitId", &MyInterstitAds::_iOsAdUnitId)
        .operation("LoadAd", &MyInterstitAds::LoadAd)
        .operation("ShowAd", &MyInterstitAds::ShowAd);
}

}  // namespace hop
