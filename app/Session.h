#pragma once
// Everything one run of the game needs, built in the right order: the registry of types,
// the content, the preferences store, the world and the engine systems that join its frame.

#include "engine/render/Animation.h"
#include "engine/content/Content.h"
#include "engine/physics/Physics.h"
#include "engine/input/Pointer.h"
#include "engine/headless/Trace.h"
#include "engine/services/Providers.h"
#include "engine/tween/TweenSystem.h"
#include "engine/scene/World.h"
#include "platform/Registry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hop {

struct SessionOptions {
    std::vector<std::filesystem::path> contentFolders;  // after the built-in one
    bool builtInContent = true;
    /// Where preferences live; empty keeps them in memory only.
    std::filesystem::path dataDir;
    WorldOptions world;
    /// A session built in code starts on a device without an advertising network; the command
    /// line's default is the house network.
    AdvertisingChoice ads = AdvertisingChoice::none();
    /// A session made in code (tests, tools) has nobody to sign in, so it has no game services
    /// unless it asks; the command line's default is the local ones.
    GameServicesChoice gameServices{GameServicesProvider::None};
    /// The local game services sign in as this player without asking.
    std::optional<std::string> player;
};

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();

    Registry registry;
    Content content{registry};
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<World> world;
    PointerInput pointer;
    SpriteAnimator animator;
    std::unique_ptr<PhysicsSystem> physics;
    TweenSystem tweens;

    /// Routes the trace of the world and of the preferences store to `sink`.
    void setTrace(TraceSink* sink);

private:
    std::vector<std::string> earlyLog_;
};

/// The per-user data folder of the platform.
std::filesystem::path defaultDataFolder();

}  // namespace hop
