/*
 * Builds one run's parts in the order they depend on one another: types, content, preferences,
 * world, then services and the systems that join its frame. The preferences store exists before
 * the world yet logs and traces through it, so its callbacks look at the world pointer each time
 * they are called. An empty data folder keeps preferences in memory and gives the local game
 * services no database path.
 */
#include "app/Session.h"

#include "app/Game.h"
#include "engine/services/LocalGameServices.h"
#include "engine/store/PreferencesStore.h"
#include "platform/Log.h"
#include "services/LeaderboardIds.h"

#include <SDL.h>

#include <iostream>

namespace hop {

Session::Session(SessionOptions options) {
    registerEverything(registry);
    if (options.builtInContent) content.addFolder(builtInContentFolder());
    for (const auto& folder : options.contentFolders) content.addFolder(folder);

    // A new session is a new start of the application, class-level state included.
    registry.resetShared();

    // The store may have something to say before the world (and its log) exists.
    if (options.dataDir.empty()) {
        prefs = std::make_unique<MemoryPreferences>();
    } else {
        // Lines written before the world exists wait in earlyLog_, and the constructor writes them
        // out, in order, at its end.
        auto store = std::make_unique<PreferencesStore>(options.dataDir / "prefs.json", [this](const std::string& line) {
            if (world) world->log().write(line);
            else earlyLog_.push_back(line);
        });
        store->setWriteObserver([this](std::string_view key, int32_t value) {
            if (world && world->tracing()) world->trace("prefs", {{"key", std::string(key)}, {"value", value}});
        });
        prefs = std::move(store);
    }
    world = std::make_unique<World>(content, *prefs, options.world);
    AdvertisingChoice ads = options.ads;
    ads.firstAdvert = options.world.seed;  // a seeded run shows the same adverts
    world->services().use(ads);
    if (options.gameServices.provider == GameServicesProvider::Local) {
        LocalGameServicesOptions local;
        if (!options.dataDir.empty()) local.database = options.dataDir / "leaderboard.db";
        local.player = options.player;
        local.signIn = options.gameServices.signIn;
        local.failReports = options.gameServices.failReports;
        local.leaderboards = {{std::string(LeaderboardIds::leaderboard_quibbetz_rank), "CROSSING"}};
        local.log = [this](const std::string& line) { world->log().write(line); };
        world->services().useGameServices<LocalGameServices>(world->services().screens(), std::move(local));
    } else {
        world->services().use(options.gameServices.provider);
    }
    world->addSystem(pointer);
    world->addSystem(animator);
    physics = std::make_unique<PhysicsSystem>(world->options());
    world->addSystem(*physics);
    world->addSystem(tweens);
    world->setTweenService(tweens);
    for (const std::string& line : earlyLog_) world->log().write(line);
    earlyLog_.clear();
}

// Members are destroyed in reverse order, so tweens, physics, animator and pointer would go before
// the world that was given them; resetting the world first prevents that.
Session::~Session() { world.reset(); }

void Session::setTrace(TraceSink* sink) { world->setTrace(sink); }

std::filesystem::path defaultDataFolder() {
    if (char* path = SDL_GetPrefPath("Hopshot", "Hopshot")) {
        std::filesystem::path folder(path);
        SDL_free(path);
        return folder;
    }
    // With no folder from SDL the path is empty, and a Session given it keeps preferences in
    // memory.
    return {};
}

}  // namespace hop
