// libFuzzer harness for the content loader: each input is one scene or template file, read
// on top of the shipped content so that its template, sprite and sound names can resolve.
// Broken content must end in a LoadError; any other way out (a sanitizer report, another
// exception, a crash) is a finding.

#include "app/Game.h"
#include "engine/content/Content.h"
#include "platform/Registry.h"

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// The name the file declares for itself ("scene" or "template"), when it is one a file can
/// carry; the loader wants the two to match.
std::string declaredName(const Json& document, const char* key) {
    if (!document.is_object() || !document.contains(key) || !document[key].is_string()) return {};
    const std::string& name = document[key].get_ref<const std::string&>();
    if (name.empty() || name.size() > 64) return {};
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return {};
    return name;
}

struct Loader {
    hop::Registry registry;
    hop::Content content{registry};
    fs::path folder;

    Loader() {
        hop::registerEverything(registry);
        std::string pattern = (fs::temp_directory_path() / "hopshot-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        fs::create_directories(folder / "scenes");
        fs::create_directories(folder / "templates");
        content.addFolder(hop::builtInContentFolder());
        content.addFolder(folder);
    }
    ~Loader() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void load(std::string_view bytes) {
        const Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
        std::string name = declaredName(document, "template");
        const bool isTemplate = !name.empty();
        if (!isTemplate) name = declaredName(document, "scene");
        if (name.empty()) name = "Fuzz";

        // One file at a time: the last input's file goes before this one's is written.
        for (const char* sub : {"scenes", "templates"})
            for (const auto& entry : fs::directory_iterator(folder / sub)) fs::remove(entry.path());
        const fs::path file = folder / (isTemplate ? "templates" : "scenes") / (name + ".json");
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        content.rescan();
        try {
            if (isTemplate)
                content.findTemplate(name);
            else
                content.scene(name);
        } catch (const hop::LoadError&) {
            // Refused, as broken content should be.
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Loader loader;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    loader.load(bytes);
    return 0;
}
