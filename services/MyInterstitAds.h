#pragma once
// The full-screen advert between crossing stages. It lives on the object tagged "MyAdObj",
// which it keeps across scene changes; it loads one advert when it starts and asks the network
// to show it whenever the stage manager calls ShowAd. Nothing loads another, and nothing the
// network answers changes the game: failures are only written to the log.

#include "platform/Advertising.h"
#include "platform/Describe.h"

#include <string>

namespace hop {

class MyInterstitAds final : public Behaviour, public AdvertLoadListener, public AdvertShowListener {
public:
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";

    void wake() override;
    void start() override;
    void LoadAd();
    void ShowAd();

    void onAdvertLoaded(std::string_view placement) override;
    void onAdvertLoadFailed(std::string_view placement, AdvertError error, std::string_view message) override;
    void onAdvertShowFailed(std::string_view placement, AdvertError error, std::string_view message) override;
    void onAdvertShowStarted(std::string_view placement) override;
    void onAdvertClicked(std::string_view placement) override;
    void onAdvertShowCompleted(std::string_view placement, AdvertCompletion completion) override;

    static void describe(Describe<MyInterstitAds>& d);

private:
    std::string _adUnitId;  // the placement of the running platform
};

}  // namespace hop
