#pragma once
// The providers a run can be started with, by the names the command line gives them
// (`--ads NAME`, `--gameservices NAME`). Tests make scripted ones in code instead
// (ScriptedServices.h).

#include <optional>
#include <string_view>

namespace hop {

/// `none`: a device without an advertising network.
enum class AdvertisingProvider { None };
/// `none`: a device without game services.
enum class GameServicesProvider { None };

/// The names each option accepts, for messages and the usage text.
inline constexpr std::string_view kAdvertisingProviderNames = "none";
inline constexpr std::string_view kGameServicesProviderNames = "none";

inline std::optional<AdvertisingProvider> advertisingProviderNamed(std::string_view name) {
    if (name == "none") return AdvertisingProvider::None;
    return std::nullopt;
}

inline std::optional<GameServicesProvider> gameServicesProviderNamed(std::string_view name) {
    if (name == "none") return GameServicesProvider::None;
    return std::nullopt;
}

}  // namespace hop
