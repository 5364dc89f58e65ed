#pragma once
// The providers a run can be started with, by the names the command line gives them
// (`--ads NAME`, `--gameservices NAME`). Tests make scripted ones in code instead
// (ScriptedServices.h).

#include "platform/Advertising.h"
#include "platform/GameServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hop {

/// `house`: the network built into the game (HouseAdvertising.h). `none`: a device without an
/// advertising network.
enum class AdvertisingProvider { House, None };
/// `local`: the game's own services on this machine (LocalGameServices.h); `none`: a device
/// without game services.
enum class GameServicesProvider { Local, None };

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

/// The game services a run starts with, and on the local ones the outcomes forced on them.
struct GameServicesChoice {
    explicit GameServicesChoice(GameServicesProvider provider = GameServicesProvider::Local) : provider(provider) {}
    GameServicesProvider provider;
    std::optional<SignInStatus> signIn;  // `auth=STATUS`: every sign-in ends with this status
    bool failReports = false;            // `report=fail`: every score report fails
};

/// The names `--gameservices` accepts, for messages and the usage text.
inline constexpr std::string_view kGameServicesProviderNames = "local, none, or a list of auth=STATUS, report=fail";

/// Reads the value of `--ads`: `house`, `none`, or a comma-separated list of faults on the house
/// network (`fail-load=NO_FILL:no adverts today`; KIND is an error kind's name as errorName
/// writes it). Returns nothing for a bad value, with what is wrong in `error`.
std::optional<AdvertisingChoice> advertisingChoiceNamed(std::string_view text, std::string& error);

/// Reads a `--gameservices` value: `local`, `none`, or a comma-separated list of `auth=STATUS`
/// (STATUS: success, cancelled, internal-error, network-error) and `report=fail`, which are the
/// local services with those outcomes. Nothing, with the reason in `problem`, for anything else.
std::optional<GameServicesChoice> gameServicesChoiceNamed(std::string_view text, std::string& problem);

}  // namespace hop
