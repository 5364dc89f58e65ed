#pragma once
// The command line of `hopshot`.

#include "engine/services/Providers.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hop {

struct Screenshot {
    std::string file;
    double seconds = 0;
};

struct CommandLine {
    enum class Mode { Play, Headless, Describe, CheckContent, FormatReference, StripDefaults, Help } mode = Mode::Play;
    std::string scene = "Loading";
    bool sceneGiven = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    unsigned long long seed = 0;
    bool seedGiven = false;
    std::string inputFile, traceFile, dumpStateFile, dataDir, checkDir, stripDir;
    std::vector<std::string> contentDirs;
    std::vector<Screenshot> screenshots;
    int windowWidth = 0, windowHeight = 0;
    bool fullscreen = false;
    bool vsync = true;
    AdvertisingChoice ads;  // the house network, unless --ads says otherwise
    GameServicesChoice gameServices;
    /// `--player NAME`: the local profile signs in as NAME, without asking (trimmed, a good name).
    std::optional<std::string> player;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads the arguments (without the program name). Throws UsageError naming what is wrong.
CommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace hop
