#pragma once
// The advertising network and the game services a run talks to, the answers they owe and the
// screens they put over the game. The world owns one of these; the providers are chosen before
// the first scene starts.

#include "engine/services/NoServices.h"
#include "engine/services/Providers.h"
#include "engine/services/ServiceAnswers.h"
#include "engine/services/ServiceScreen.h"
#include "platform/Advertising.h"
#include "platform/GameServices.h"

#include <memory>
#include <utility>
#include <string_view>

namespace hop {

/// A provider that can say what state it is in (initialised, loaded, signed in, ...), for the
/// state dump. Providers that have nothing to say need not be one.
class ProviderState {
public:
    virtual ~ProviderState() = default;
    virtual nlohmann::json state() const = 0;
};

class ServicePorts {
public:
    /// Starts with the providers of an unsupported device.
    ServicePorts(const Time& time, TraceEvents& trace);

    Advertising& advertising() { return *advertising_; }
    GameServices& gameServices() { return *gameServices_; }

    /// The advertising network `--ads` names: the house network (with its faults) or none.
    void use(const AdvertisingChoice& choice);
    void use(GameServicesProvider provider);
    /// Replaces the advertising network by a new `P(answers, args...)` and returns it. The old
    /// network's undelivered answers are dropped with it, and its screens close.
    template <class P, class... Args>
    P& useAdvertising(Args&&... args) {
        return replace<P>(advertising_, kAdsEvent, std::forward<Args>(args)...);
    }
    /// Replaces the game services by a new `P(answers, args...)`, as useAdvertising does.
    template <class P, class... Args>
    P& useGameServices(Args&&... args) {
        return replace<P>(gameServices_, kGameServicesEvent, std::forward<Args>(args)...);
    }

    /// The start of a frame: the answers that are due reach their listeners.
    void deliverAnswers() { answers_.deliverDue(); }
    const ServiceAnswers& answers() const { return answers_; }
    /// The screens the providers have up; a provider that shows screens is given this.
    ServiceScreens& screens() { return screens_; }
    const ServiceScreens& screens() const { return screens_; }
    /// What the providers say of their state (those that are a ProviderState) and the screens
    /// that are up: `{"ads": {...}, "gameservices": {...}, "screens": [names]}`.
    nlohmann::json state() const;

private:
    template <class P, class Port, class... Args>
    P& replace(std::unique_ptr<Port>& slot, const char* event, Args&&... args) {
        auto provider = std::make_unique<P>(answers_, std::forward<Args>(args)...);
        P& made = *provider;
        answers_.dropPending(event);
        slot = std::move(provider);
        return made;
    }

    ServiceAnswers answers_;
    // Before the providers, so that their screens close into it as they go.
    ServiceScreens screens_;
    std::unique_ptr<Advertising> advertising_;
    std::unique_ptr<GameServices> gameServices_;
};

}  // namespace hop
