/*
 * Turns the program's arguments into one CommandLine value. A loop takes them left to right,
 * filling fields and checking values as they are read; rules that involve several options wait
 * until the loop is over, so the order of options does not matter to them. The mode is settled
 * last, from flags gathered on the way. The first problem throws UsageError, so a caller gets a
 * finished value or nothing.
 */
#include "app/CommandLine.h"

#include "engine/store/LeaderboardStore.h"

#include <cmath>
#include <cstdlib>

namespace hop {

// The extern declaration in the header gives this constant external linkage, which a const at
// namespace scope lacks by default. An option added to parseCommandLine needs its line here too.
const char* const kUsage =
    "usage:\n"
    "  hopshot [--scene NAME] [--window WxH | --fullscreen] [--no-vsync] [--data-dir DIR] [--content DIR] [--seed N]\n"
    "          [--ads PROVIDER] [--ads-test-mode] [--gameservices PROVIDER] [--player NAME]\n"
    "  hopshot --headless [--scene NAME] (--frames N | --seconds S) [--dt SECONDS] [--seed N]\n"
    "          [--input FILE] [--trace FILE] [--dump-state FILE|-] [--screenshot FILE@SECONDS]... [--window WxH]\n"
    "          [--data-dir DIR] [--content DIR] [--ads PROVIDER] [--ads-test-mode] [--gameservices PROVIDER] [--player NAME]\n"
    "  hopshot --describe\n"
    "  hopshot --check-content [DIR]\n"
    "  hopshot --format-reference\n"
    "  hopshot --strip-defaults DIR\n"
    "\n"
    "  --ads PROVIDER           the advertising network: house (the game's own house adverts; the default),\n"
    "                           none (a device without one), or faults of the house network, separated by\n"
    "                           commas: fail-init=KIND:MESSAGE, fail-load=KIND:MESSAGE, fail-show=KIND:MESSAGE\n"
    "                           (KIND: UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, NOT_INITIALIZED, NOT_SUPPORTED,\n"
    "                           NO_FILL, NOT_READY or TIMEOUT), e.g. --ads fail-load=NO_FILL:no adverts today\n"
    "  --ads-test-mode          every advert is a test advert, marked TEST AD, whatever the game asks for\n"
    "  --gameservices PROVIDER  the leaderboard's game services: local (the default: a player profile, sign-in\n"
    "                           and leaderboards kept in the data folder), none (a device without them), or the\n"
    "                           local ones with forced outcomes, a comma-separated list of auth=STATUS (every\n"
    "                           sign-in ends so: success, cancelled, internal-error, network-error) and report=fail\n"
    "                           (every score report fails)\n"
    "  --player NAME            the local profile signs in as NAME without asking (1 to 16 printable characters)\n";

namespace {

// strtod stops at the first character it cannot use, so '1.5s' leaves end on the 's' and is
// refused. Empty text needs its own test, as end then already points at the terminator. The
// isfinite test refuses 'inf', 'nan' and values too large for a double, such as '1e999'.
double parseNumber(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) throw UsageError(option + ": '" + text + "' is not a number");
    return v;
}

// Base 10 only: '0x10' stops at the 'x' and '12.5' at the point, and both are refused. A minus
// sign is accepted here, so callers that need a range check it themselves.
long long parseWhole(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') throw UsageError(option + ": '" + text + "' is not a whole number");
    return v;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool headless = false, describe = false, check = false, reference = false, strip = false, testAds = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own step then goes to the next option. The next
        // argument is taken whatever it looks like, which lets '--frames -1' reach the check for
        // negatives. The reference a was bound before i moved, so messages still name the option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") headless = true;
        else if (a == "--describe") describe = true;
        else if (a == "--check-content") {
            check = true;
            // The folder is optional, so the next argument is taken only when it does not begin
            // with '--'. Searching with rfind from position 0 can match only at the start.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) c.checkDir = args[++i];
        } else if (a == "--format-reference") reference = true;
        else if (a == "--strip-defaults") {
            strip = true;
            c.stripDir = value();
        } else if (a == "--help" || a == "-h") c.mode = CommandLine::Mode::Help;
        else if (a == "--scene") { c.scene = value(); c.sceneGiven = true; }
        else if (a == "--frames") {
            const long long n = parseWhole(a, value());
            if (n < 0) throw UsageError("--frames must not be negative");
            c.frames = static_cast<long>(n);
        } else if (a == "--seconds") {
            const double s = parseNumber(a, value());
            if (s < 0) throw UsageError("--seconds must not be negative");
            c.seconds = s;
        } else if (a == "--dt") {
            c.dt = parseNumber(a, value());
            if (c.dt <= 0 || c.dt > 1) throw UsageError("--dt must be above 0 and at most 1 second");
        } else if (a == "--seed") {
            const long long s = parseWhole(a, value());
            if (s < 0) throw UsageError("--seed must not be negative");
            c.seed = static_cast<unsigned long long>(s);
            c.seedGiven = true;
        } else if (a == "--input") c.inputFile = value();
        else if (a == "--trace") c.traceFile = value();
        else if (a == "--dump-state") c.dumpStateFile = value();
        else if (a == "--data-dir") c.dataDir = value();
        else if (a == "--content") c.contentDirs.push_back(value());
        else if (a == "--screenshot") {
            const std::string& v = value();
            const size_t at = v.rfind('@');
            if (at == std::string::npos || at == 0) throw UsageError("--screenshot takes FILE@SECONDS");
            Screenshot s{v.substr(0, at), parseNumber(a, v.substr(at + 1))};
            if (s.seconds < 0) throw UsageError("--screenshot time must not be negative");
            c.screenshots.push_back(s);
        } else if (a == "--window") {
            const std::string& v = value();
            // '1280x720' splits at index 4 into 1280 and 720. A missing side leaves empty text and
            // a second 'x' leaves stray characters; parseWhole refuses both.
            const size_t x = v.find('x');
            if (x == std::string::npos) throw UsageError("--window takes WIDTHxHEIGHT");
            c.windowWidth = static_cast<int>(parseWhole(a, v.substr(0, x)));
            c.windowHeight = static_cast<int>(parseWhole(a, v.substr(x + 1)));
            if (c.windowWidth <= 0 || c.windowHeight <= 0) throw UsageError("--window sizes must be positive");
        } else if (a == "--fullscreen") c.fullscreen = true;
        else if (a == "--no-vsync") c.vsync = false;
        else if (a == "--ads") {
            std::string error;
            const std::optional<AdvertisingChoice> choice = advertisingChoiceNamed(value(), error);
            if (!choice) throw UsageError("--ads: " + error);
            // Replaces the whole choice, test mode included, which is why that flag is held in
            // testAds until the loop ends.
            c.ads = *choice;
        } else if (a == "--ads-test-mode") testAds = true;
        else if (a == "--gameservices") {
            std::string problem;
            const std::optional<GameServicesChoice> choice = gameServicesChoiceNamed(value(), problem);
            if (!choice) throw UsageError(a + ": " + problem);
            c.gameServices = *choice;
        } else if (a == "--player") {
            const std::string& name = value();
            if (const std::string problem = playerNameProblem(name); !problem.empty())
                throw UsageError(a + ": '" + name + "': " + problem);
            c.player = trimmedPlayerName(name);
        }
        else throw UsageError("unknown argument '" + a + "'");
    }
    c.ads.testMode = testAds;  // whichever came first, --ads or --ads-test-mode
    // Help wins over the other modes and skips the combination checks below, though a faulty
    // argument anywhere has already thrown.
    if (c.mode == CommandLine::Mode::Help) return c;
    if (c.player && c.gameServices.provider != GameServicesProvider::Local)
        throw UsageError("--player needs the local game services");
    // Each bool counts as 0 or 1, so a sum of 2 or more means modes were combined; a sum of 0
    // leaves Mode::Play.
    if (describe + check + headless + reference + strip > 1)
        throw UsageError("--headless, --describe, --check-content, --format-reference and --strip-defaults go alone");
    if (describe) c.mode = CommandLine::Mode::Describe;
    else if (reference) c.mode = CommandLine::Mode::FormatReference;
    else if (strip) c.mode = CommandLine::Mode::StripDefaults;
    else if (check) c.mode = CommandLine::Mode::CheckContent;
    else if (headless) {
        c.mode = CommandLine::Mode::Headless;
        // Equal means both given or neither given; runHeadless relies on exactly one being set.
        if (c.frames.has_value() == c.seconds.has_value()) throw UsageError("--headless needs one of --frames or --seconds");
    } else {
        if (c.frames || c.seconds || !c.inputFile.empty() || !c.traceFile.empty() || !c.dumpStateFile.empty() ||
            !c.screenshots.empty())
            throw UsageError("--frames, --seconds, --input, --trace, --dump-state and --screenshot need --headless");
    }
    return c;
}

}  // namespace hop
