/*
 * Parses the two command line values into choice structs, comparing names exactly, case included.
 * Both parsers deal with the words that stand alone first, then walk the comma-separated items and
 * stop at the first bad one, returning nothing and one message. The message string is written on
 * failure only, so a caller goes by the returned optional and not by the text.
 */
#include "engine/services/Providers.h"

#include <algorithm>
#include <array>

namespace hop {

namespace {

// Both the lookup and the message that lists the kinds walk this array, so an error kind left out
// of it can be neither given on the command line nor seen in the help.
constexpr std::array kAdvertErrors{AdvertError::Unknown,     AdvertError::InternalError, AdvertError::InvalidArgument,
                                   AdvertError::NotInitialized, AdvertError::NotSupported, AdvertError::NoFill,
                                   AdvertError::NotReady,    AdvertError::Timeout};

std::string kindNames() {
    std::string names;
    for (AdvertError e : kAdvertErrors) names += (names.empty() ? "" : ", ") + std::string(errorName(e));
    return names;
}

// Compares with errorName, so the accepted spelling is the one the trace shows.
std::optional<AdvertError> kindNamed(std::string_view name) {
    for (AdvertError e : kAdvertErrors)
        if (errorName(e) == name) return e;
    return std::nullopt;
}

}  // namespace

std::optional<AdvertisingChoice> advertisingChoiceNamed(std::string_view text, std::string& error) {
    AdvertisingChoice choice;
    if (text == "none") return AdvertisingChoice::none();
    if (text.empty()) {
        error = "no provider given";
        return std::nullopt;
    }
    // Pairs an item's name with the member of the choice it fills, so that one loop serves all
    // three faults.
    struct Fault {
        std::string_view name;
        std::optional<AdvertFault> AdvertisingChoice::*slot;
    };
    constexpr Fault kFaults[] = {{"fail-init", &AdvertisingChoice::failInit},
                                 {"fail-load", &AdvertisingChoice::failLoad},
                                 {"fail-show", &AdvertisingChoice::failShow}};
    size_t start = 0;
    // Running up to and including the size makes a trailing comma count: "house," has size 6,
    // start becomes 6, and the empty item there is refused.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
        const std::string quoted = "'" + std::string(item) + "'";
        if (item == "house") continue;
        if (item == "none") {
            error = "'none' goes alone: a device without a network has no faults";
            return std::nullopt;
        }
        const size_t equals = item.find('=');
        const Fault* fault = nullptr;
        // Without an '=' the substr takes the whole item, so a bare "fail-load" still finds its
        // fault and gets the KIND:MESSAGE hint below rather than the unknown-name message.
        for (const Fault& f : kFaults)
            if (item.substr(0, equals) == f.name) fault = &f;
        if (!fault) {
            error = item.empty() ? "an empty item in the list"
                                 : quoted + " is neither a provider (house, none) nor a fault (fail-init=, fail-load=, fail-show=)";
            return std::nullopt;
        }
        // The first colon after the '=' splits the item, so a message may hold more colons, but no
        // comma, as that has already ended the item. An empty message is refused.
        const size_t colon = item.find(':', equals);
        if (equals == std::string_view::npos || colon == std::string_view::npos || colon + 1 == item.size()) {
            error = quoted + " needs KIND:MESSAGE, e.g. " + std::string(fault->name) + "=NO_FILL:no adverts today";
            return std::nullopt;
        }
        // In "fail-load=NO_FILL:x" equals is 9 and colon 17, so 7 characters from position 10 give
        // "NO_FILL".
        const std::string_view kindText = item.substr(equals + 1, colon - equals - 1);
        const std::optional<AdvertError> kind = kindNamed(kindText);
        if (!kind) {
            error = "'" + std::string(kindText) + "' in " + quoted + " is no error kind (one of: " + kindNames() + ")";
            return std::nullopt;
        }
        // A repeated fault is an error here, unlike a repeated auth= in the game services list,
        // which replaces the earlier one.
        if (choice.*fault->slot) {
            error = std::string(fault->name) + " is given twice";
            return std::nullopt;
        }
        choice.*fault->slot = AdvertFault{*kind, std::string(item.substr(colon + 1))};
    }
    return choice;
}

std::optional<GameServicesChoice> gameServicesChoiceNamed(std::string_view text, std::string& problem) {
    GameServicesChoice choice;
    if (text == "local") return choice;
    if (text == "none") return GameServicesChoice(GameServicesProvider::None);
    // With no comma left, min turns npos into the size, so from ends one past it and the loop
    // stops. "local" or "none" inside a list, and an empty item, fall through to the last branch
    // and are refused.
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string_view item = text.substr(from, comma - from);
        from = comma + 1;
        if (item == "report=fail") {
            choice.failReports = true;
        } else if (item.substr(0, 5) == "auth=") {
            choice.signIn.reset();  // the last one given counts
            // NotSupported is not among these, so it cannot be forced through auth=.
            for (SignInStatus status : {SignInStatus::Success, SignInStatus::Cancelled, SignInStatus::InternalError,
                                        SignInStatus::NetworkError})
                if (item.substr(5) == statusName(status)) choice.signIn = status;
            if (!choice.signIn) {
                problem = "'" + std::string(item.substr(5)) +
                          "' is no sign-in status (one of: success, cancelled, internal-error, network-error)";
                return std::nullopt;
            }
        } else {
            problem = "'" + std::string(item) + "' is no game-services provider (one of: " +
                      std::string(kGameServicesProviderNames) + ")";
            return std::nullopt;
        }
    }
    return choice;
}

}  // namespace hop
