// libFuzzer harness for the input-script parser. Any text is either a script, whose events
// come back in time order with their lines, or refused with an InputScriptError naming a
// line of it; anything else is a finding.

#include "engine/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    std::vector<hop::InputEvent> events;
    try {
        events = hop::parseInputScript(text, "fuzz.txt");
    } catch (const hop::InputScriptError& e) {
        if (e.line < 1 || e.line > lines) std::abort();
        return 0;
    }
    double last = 0;
    for (const hop::InputEvent& e : events) {
        if (!std::isfinite(e.time) || e.time < last || e.line < 1 || e.line > lines) std::abort();
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
        last = e.time;
    }
    return 0;
}
