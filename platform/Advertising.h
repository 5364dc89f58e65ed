#pragma once
// The advertising network: initialised once with the game's identifier, it loads full-screen
// (interstitial) adverts for a placement and shows them, and tells its listeners how that went.
//
// Answers never arrive inside the call that asked. The network holds them and delivers them
// at the start of a later frame, before that frame's input is read (the first point of the
// frame loop), so a listener may do anything a behaviour's hooks may do. Answers keep coming
// while the game is paused: they are the platform's, not the game clock's. A listener that is
// a component of a scene object hears nothing once its object is destroyed; any other listener
// must outlive the answers it waits for.

#include <string_view>

namespace hop {

/// Why the network could not initialise, load or show. Each callback uses the kinds that fit it.
enum class AdvertError {
    Unknown,
    InternalError,
    InvalidArgument,
    NotInitialized,
    NotSupported,
    NoFill,
    NotReady,
    Timeout,
};

/// The kind's name as the game writes it to the log ("INTERNAL_ERROR", "NO_FILL", ...).
constexpr std::string_view errorName(AdvertError error) {
    switch (error) {
        case AdvertError::Unknown: return "UNKNOWN";
        case AdvertError::InternalError: return "INTERNAL_ERROR";
        case AdvertError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdvertError::NotInitialized: return "NOT_INITIALIZED";
        case AdvertError::NotSupported: return "NOT_SUPPORTED";
        case AdvertError::NoFill: return "NO_FILL";
        case AdvertError::NotReady: return "NOT_READY";
        case AdvertError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

/// How a shown advert ended.
enum class AdvertCompletion { Completed, Skipped, Unknown };

constexpr std::string_view completionName(AdvertCompletion completion) {
    switch (completion) {
        case AdvertCompletion::Completed: return "COMPLETED";
        case AdvertCompletion::Skipped: return "SKIPPED";
        case AdvertCompletion::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

/// Hears how initialising the network ended: exactly one of the two, once per initialise.
class AdvertisingInitListener {
public:
    virtual ~AdvertisingInitListener() = default;
    virtual void onInitializationComplete() = 0;
    virtual void onInitializationFailed(AdvertError error, std::string_view message) = 0;
};

/// Hears how loading an advert for a placement ended: exactly one of the two per load.
class AdvertLoadListener {
public:
    virtual ~AdvertLoadListener() = default;
    virtual void onAdvertLoaded(std::string_view placement) = 0;
    virtual void onAdvertLoadFailed(std::string_view placement, AdvertError error, std::string_view message) = 0;
};

/// Hears a show: either it failed, or it started, was perhaps clicked, and completed.
class AdvertShowListener {
public:
    virtual ~AdvertShowListener() = default;
    virtual void onAdvertShowFailed(std::string_view placement, AdvertError error, std::string_view message) = 0;
    virtual void onAdvertShowStarted(std::string_view placement) = 0;
    virtual void onAdvertClicked(std::string_view placement) = 0;
    virtual void onAdvertShowCompleted(std::string_view placement, AdvertCompletion completion) = 0;
};

class Advertising {
public:
    virtual ~Advertising() = default;

    /// True once an initialisation has completed.
    virtual bool initialized() const = 0;
    /// False on a device the network does not serve.
    virtual bool supported() const = 0;
    /// Starts the network for this game; `testMode` asks for test adverts only.
    virtual void initialize(std::string_view gameId, bool testMode, AdvertisingInitListener& listener) = 0;
    /// Loads an advert for the placement. What an early load (before initialisation has
    /// completed) does is the network's.
    virtual void load(std::string_view placement, AdvertLoadListener& listener) = 0;
    /// Shows the advert loaded for the placement.
    virtual void show(std::string_view placement, AdvertShowListener& listener) = 0;
};

}  // namespace hop
