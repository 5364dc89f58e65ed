#include "engine/services/ServicePorts.h"

namespace hop {

ServicePorts::ServicePorts(const Time& time, TraceEvents& trace)
    : answers_(time, trace),
      advertising_(std::make_unique<NoAdvertising>(answers_)),
      gameServices_(std::make_unique<NoGameServices>(answers_)) {}

void ServicePorts::use(AdvertisingProvider provider) {
    switch (provider) {
        case AdvertisingProvider::None: useAdvertising<NoAdvertising>(); break;
    }
}

void ServicePorts::use(GameServicesProvider provider) {
    switch (provider) {
        case GameServicesProvider::None: useGameServices<NoGameServices>(); break;
    }
}

}  // namespace hop
