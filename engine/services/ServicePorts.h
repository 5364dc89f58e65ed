#pragma once
// The advertising network and the game services a run talks to, and the answers they owe.
// The world owns one of these; the providers are chosen before the first scene starts.

#include "engine/services/NoServices.h"
#include "engine/services/Providers.h"
#include "engine/services/ServiceAnswers.h"
#include "platform/Advertising.h"
#include "platform/GameServices.h"

#include <memory>
#include <string_view>

namespace hop {

class ServicePorts {
public:
    /// Starts with the providers of an unsupported device.
    ServicePorts(const Time& time, TraceEvents& trace);

    Advertising& advertising() { return *advertising_; }
    GameServices& gameServices() { return *gameServices_; }

    void use(AdvertisingProvider provider);
    void use(GameServicesProvider provider);
    /// Replaces the advertising network by a new `P` on these answers and returns it. The old
    /// network's undelivered answers are dropped with it.
    template <class P>
    P& useAdvertising() {
        return replace<P>(advertising_, kAdsEvent);
    }
    /// Replaces the game services by a new `P`, as useAdvertising does.
    template <class P>
    P& useGameServices() {
        return replace<P>(gameServices_, kGameServicesEvent);
    }

    /// The start of a frame: the answers that are due reach their listeners.
    void deliverAnswers() { answers_.deliverDue(); }
    const ServiceAnswers& answers() const { return answers_; }

private:
    template <class P, class Port>
    P& replace(std::unique_ptr<Port>& slot, const char* event) {
        auto provider = std::make_unique<P>(answers_);
        P& made = *provider;
        answers_.dropPending(event);
        slot = std::move(provider);
        return made;
    }

    ServiceAnswers answers_;
    std::unique_ptr<Advertising> advertising_;
    std::unique_ptr<GameServices> gameServices_;
};

}  // namespace hop
