/*
 * Registers the engine's types and the game folders' behaviours in one Registry, and finds the
 * built-in content folder. Session's constructor uses both, registering types before it adds
 * content.
 */
#include "app/Game.h"

#include "crossing/Registry.h"
#include "demo/Registry.h"
#include "effects/Registry.h"
#include "frontend/Registry.h"
#include "platform/Components.h"
#include "platform/Registry.h"
#include "services/Registry.h"
#include "shooter/Registry.h"

#include <SDL.h>

namespace hop {

void registerEverything(Registry& registry) {
    registerEngineComponents(registry);
    registerEffects(registry);
    registerServices(registry);
    registerDemo(registry);
    registerCrossing(registry);
    registerShooter(registry);
    registerFrontend(registry);
}

std::filesystem::path builtInContentFolder() {
    namespace fs = std::filesystem;
    // SDL may return null; otherwise it hands over memory that is freed here once copied.
    if (char* base = SDL_GetBasePath()) {
        const fs::path exeFolder(base);
        SDL_free(base);
        for (const fs::path& candidate : {exeFolder / "content", exeFolder / ".." / "share" / "hopshot" / "content"}) {
            // With an error code, a folder that cannot be examined counts as absent instead of
            // throwing.
            std::error_code ec;
            if (fs::is_directory(candidate / "scenes", ec)) return candidate;
        }
    }
    return fs::path(HOPSHOT_CONTENT_DIR);
}

}  // namespace hop
