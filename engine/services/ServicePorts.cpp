/*
 * Chooses which provider stands behind the advertising and game services ports and reports their
 * state as JSON. Both ports begin with the providers that refuse everything, so they can be called
 * before any choice is made.
 */
#include "engine/services/ServicePorts.h"

#include "engine/services/HouseAdvertising.h"
#include "engine/services/LocalGameServices.h"

namespace hop {

// The providers keep a reference to answers_, so it has to outlive them.
ServicePorts::ServicePorts(const Time& time, TraceEvents& trace)
    : answers_(time, trace),
      screens_(trace),
      advertising_(std::make_unique<NoAdvertising>(answers_)),
      gameServices_(std::make_unique<NoGameServices>(answers_)) {}

void ServicePorts::use(const AdvertisingChoice& choice) {
    switch (choice.provider) {
        // The house network gets the whole choice, faults included; the None case passes none of
        // it on.
        case AdvertisingProvider::House: useAdvertising<HouseAdvertising>(screens_, choice); break;
        case AdvertisingProvider::None: useAdvertising<NoAdvertising>(); break;
    }
}

void ServicePorts::use(GameServicesProvider provider) {
    switch (provider) {
        case GameServicesProvider::None: useGameServices<NoGameServices>(); break;
        // With nothing to say where its data goes, the local one keeps it in memory.
        case GameServicesProvider::Local: useGameServices<LocalGameServices>(screens_, LocalGameServicesOptions{}); break;
    }
}

nlohmann::json ServicePorts::state() const {
    nlohmann::json out = nlohmann::json::object();
    // A provider that is no ProviderState, such as NoAdvertising, leaves its key out, while
    // "screens" is written even when empty.
    if (auto* ads = dynamic_cast<const ProviderState*>(advertising_.get())) out[kAdsEvent] = ads->state();
    if (auto* services = dynamic_cast<const ProviderState*>(gameServices_.get())) out[kGameServicesEvent] = services->state();
    nlohmann::json screens = nlohmann::json::array();
    for (const ServiceScreen* s : screens_.showing()) screens.push_back(s->name());
    out["screens"] = std::move(screens);
    return out;
}

}  // namespace hop
