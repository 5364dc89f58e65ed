// A second process for the preferences tests.
//
//   hop_prefs_writer set FILE KEY VALUE [KEY VALUE ...]   writes the pairs, then exits
//   hop_prefs_writer dump FILE                            prints "KEY VALUE" lines
//   hop_prefs_writer burst FILE                           writes until killed (see below)
//
// Store log lines go to stderr; a run that logged anything exits with 3.
//
// burst prints "ready" once the store is open, then, for ever: announces "KEY VALUE" on stdout
// and only then calls setInt for it, alternating between "Burst" (counting up from the value it
// found, starting from INT32_MIN) and "Mirror" (-Burst - 1, counting down from INT32_MAX). Each
// announcement is one write(2) to a pipe, so it is never torn. Whatever moment the process is
// killed at, the store on disk must therefore hold the state after the last announced write or
// after the one before it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/store/PreferencesStore.h"

namespace {

bool announce(const std::string& line) {
    return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

int usage() {
    std::fputs("usage: hop_prefs_writer set FILE KEY VALUE... | dump FILE | burst FILE\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    bool logged = false;
    hop::PreferencesStore store(argv[2], [&](const std::string& line) {
        logged = true;
        std::fprintf(stderr, "%s\n", line.c_str());
    });

    if (mode == "set") {
        if (argc % 2 != 1) return usage();
        for (int i = 3; i + 1 < argc; i += 2)
            store.setInt(argv[i], static_cast<int32_t>(std::strtol(argv[i + 1], nullptr, 10)));
    } else if (mode == "dump") {
        std::string text;
        for (const auto& [key, value] : store.entries()) text += key + " " + std::to_string(value) + "\n";
        if (!announce(text)) return 1;
    } else if (mode == "burst") {
        if (!announce("ready\n")) return 1;
        int64_t burst = store.hasKey("Burst") ? store.getInt("Burst") : std::numeric_limits<int32_t>::min();
        // Bounded so that a runaway writer ends by itself; a test kills it long before.
        for (int step = 0; step < 1'000'000 && burst < std::numeric_limits<int32_t>::max(); ++step) {
            ++burst;
            const auto mirror = static_cast<int32_t>(-burst - 1);
            if (!announce("Burst " + std::to_string(burst) + "\n")) return 1;
            store.setInt("Burst", static_cast<int32_t>(burst));
            if (!announce("Mirror " + std::to_string(mirror) + "\n")) return 1;
            store.setInt("Mirror", mirror);
        }
    } else {
        return usage();
    }
    return logged ? 3 : 0;
}
