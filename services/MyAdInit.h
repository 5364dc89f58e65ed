#pragma once
// Starts the advertising network with the game's identifier when its object comes to life,
// once per run: a network that is already initialised, or a device it does not serve, is left
// alone. What the network answers is only written to the log.

#include "platform/Advertising.h"
#include "platform/Describe.h"

#include <string>

namespace hop {

class MyAdInit final : public Behaviour, public AdvertisingInitListener {
public:
    std::string _androidGameId = "5830417";
    bool _testMode = false;

    void wake() override;
    void InitializeAds();

    void onInitializationComplete() override;
    void onInitializationFailed(AdvertError error, std::string_view message) override;

    static void describe(Describe<MyAdInit>& d);

private:
    std::string _gameId;  // the identifier the network was started with
};

}  // namespace hop
