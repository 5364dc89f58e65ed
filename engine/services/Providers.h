#pragma once
// The providers a run can be started with, by the names the command line gives them
// (`--ads NAME`, `--gameservices NAME`). Tests make scripted ones in code instead
// (ScriptedServices.h).

#include "platform/Advertising.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hop {

/// `house`: the network built into the game (HouseAdvertising.h). `none`: a device without an
/// advertising network.
enum class AdvertisingProvider { House, None };
/// `none`: a device without game services.
enum class GameServicesProvider { None };

/// A failure the house network is told to give: the error kind and message its listeners hear.
struct AdvertFault {
    AdvertError error = AdvertError::InternalError;
    std::string message;
    friend bool operator==(const AdvertFault&, const AdvertFault&) = default;
};

/// The advertising network a run starts with, as `--ads` and `--ads-test-mode` choose it.
struct AdvertisingChoice {
    AdvertisingProvider provider = AdvertisingProvider::House;
    /// Faults of the house network: every initialise, load or show fails so.
    std::optional<AdvertFault> failInit, failLoad, failShow;
    /// Every advert is a test advert, whatever the game asks for.
    bool testMode = false;
    /// Which of the house adverts the first load serves (the later ones take turns); the run's
    /// seed, so that a seeded run shows the same adverts.
    uint64_t firstAdvert = 0;

    static AdvertisingChoice none() {
        AdvertisingChoice c;
        c.provider = AdvertisingProvider::None;
        return c;
    }
    friend bool operator==(const AdvertisingChoice&, const AdvertisingChoice&) = default;
};

/// The names `--gameservices` accepts, for messages and the usage text.
inline constexpr std::string_view kGameServicesProviderNames = "none";

/// Reads the value of `--ads`: `house`, `none`, or a comma-separated list of faults on the house
/// network (`fail-load=NO_FILL:no adverts today`; KIND is an error kind's name as errorName
/// writes it). Returns nothing for a bad value, with what is wrong in `error`.
std::optional<AdvertisingChoice> advertisingChoiceNamed(std::string_view text, std::string& error);

inline std::optional<GameServicesProvider> gameServicesProviderNamed(std::string_view name) {
    if (name == "none") return GameServicesProvider::None;
    return std::nullopt;
}

}  // namespace hop
