#include "app/Session.h"

#include "app/Game.h"
#include "engine/store/PreferencesStore.h"
#include "platform/Log.h"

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
    world->services().use(options.gameServices);
    world->addSystem(pointer);
    world->addSystem(animator);
    physics = std::make_unique<PhysicsSystem>(world->options());
    world->addSystem(*physics);
    world->addSystem(tweens);
    world->setTweenService(tweens);
    for (const std::string& line : earlyLog_) world->log().write(line);
    earlyLog_.clear();
}

Session::~Session() { world.reset(); }

void Session::setTrace(TraceSink* sink) { world->setTrace(sink); }

std::filesystem::path defaultDataFolder() {
    if (char* path = SDL_GetPrefPath("Hopshot", "Hopshot")) {
        std::filesystem::path folder(path);
        SDL_free(path);
        return folder;
    }
    return {};
}

}  // namespace hop
