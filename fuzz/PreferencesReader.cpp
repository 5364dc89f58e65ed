// libFuzzer harness for the preferences reader. Any text is either a store, whose values
// the writer's text gives back exactly, or refused with a reason and nothing read; anything
// else is a finding.

#include "engine/store/PreferencesStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const hop::PreferenceValues untouched{{"Untouched", 1}};
    hop::PreferenceValues values = untouched;
    const std::string problem = hop::readPreferences(text, values);
    if (!problem.empty()) {
        if (values != untouched) std::abort();  // a refused store reads nothing
        return 0;
    }
    hop::PreferenceValues again;
    if (!hop::readPreferences(hop::preferencesText(values), again).empty() || again != values) std::abort();
    return 0;
}
