#pragma once
// The advertising network built into the game, the one a desktop player meets: it serves
// full-screen interstitials from the game's own content, house adverts for its two games
// ("HOLD THE LINE!" for the shooter, "HOP THE RIVER!" for the crossing), drawn with the games'
// own sprites. It works offline on any machine.
//
// - Initialising completes in the next frame. A game id must be digits, as the networks
//   issue them; anything else fails with INVALID_ARGUMENT.
// - A load takes half a second of real time, then answers "loaded" (or the fault it was told
//   to give). A load before any initialise, or after a failed one, fails NOT_INITIALIZED. Each
//   load serves the next house advert in turn.
// - Showing a loaded advert puts it up as a service screen over the whole game (the game is in
//   the background while it shows) and answers "show started" in the next frame. A close
//   button appears three seconds in, with a countdown in its place until then; the close
//   button or the back key then takes the advert down and "show completed" follows in the next
//   frame. Pressing the advert itself answers "clicked" (once a show) and opens nothing: a house
//   advert points at a game the player already has, on its title screen. The advert is used up
//   by its show: a show with nothing loaded fails NOT_READY.
// - In test mode (asked by initialise, or forced by `--ads-test-mode`) every advert carries a
//   "TEST AD" band.
//
// The faults of an AdvertisingChoice make every initialise, load or show fail with the given
// kind and message, so each of the game's advert log lines can be reached.

#include "engine/services/Providers.h"
#include "engine/services/ServiceAnswers.h"
#include "engine/services/ServicePorts.h"
#include "engine/services/ServiceScreen.h"
#include "platform/Advertising.h"

#include <map>
#include <string>

namespace hop {

class HouseAdvertising final : public Advertising, public ProviderState {
public:
    /// Real seconds a load takes, and a shown advert keeps its close button hidden.
    static constexpr double kLoadSeconds = 0.5;
    static constexpr double kCloseAfterSeconds = 3.0;

    HouseAdvertising(ServiceAnswers& answers, ServiceScreens& screens, AdvertisingChoice choice = {});

    bool initialized() const override;
    bool supported() const override;
    void initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) override;
    void load(std::string_view placement, AdvertLoadListener& listener) override;
    void show(std::string_view placement, AdvertShowListener& listener) override;

    /// `provider`, `initialized`, `testMode`, `loading` (placements), `loaded` (placement to
    /// advert), `showing` (placement, advert, whether the close button shows; or null).
    nlohmann::json state() const override;

    /// The advert screen; it is up while an advert shows.
    const ServiceScreen& screen() const { return screen_; }

private:
    /// The advert on the screen: the players' presses and its timer.
    class AdvertScreen final : public ServiceScreen {
    public:
        explicit AdvertScreen(HouseAdvertising& network) : ServiceScreen("advert"), network_(network) {}
        void onButton(std::string_view name) override;
        void onBack() override;
        void onFrame(float realSeconds) override;

    private:
        HouseAdvertising& network_;
    };

    struct Showing {
        std::string placement;
        size_t advert = 0;
        double shownFor = 0;  // real seconds
        bool clicked = false;
        ListenerRef<AdvertShowListener> listener;
    };

    void fail(AdvertShowListener& listener, const std::string& placement, AdvertError error, const std::string& message);
    void present(size_t advert);
    void tick(float realSeconds);
    void clicked();
    void finish();

    ServiceAnswers& answers_;
    ServiceScreens& screens_;
    AdvertisingChoice choice_;
    enum class Start { Never, Starting, Started, Failed } start_ = Start::Never;
    bool testMode_ = false;
    uint64_t loads_ = 0;
    std::map<std::string, size_t, std::less<>> loading_, loaded_;  // placement to advert
    std::optional<Showing> showing_;
    size_t timerPicture_ = 0, countdownText_ = 0;  // the countdown's place on the screen
    AdvertScreen screen_{*this};
};

}  // namespace hop
