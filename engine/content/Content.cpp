#include "engine/content/Content.h"

#include "engine/render/Art.h"
#include "engine/render/Font.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/audio/Synth.h"
#include "platform/Registry.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace hop {

namespace fs = std::filesystem;

namespace {

std::string describeJsonType(const Json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "a list";
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_null()) return "null";
    return "a number";
}

void scanFolder(const fs::path& folder, std::initializer_list<std::string_view> extensions,
                std::map<std::string, fs::path, std::less<>>& into) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string ext = file.extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        into[file.stem().string()] = file;
    }
}

}  // namespace

Content::Content(const Registry& registry) : registry_(registry) {}

void Content::addFolder(const fs::path& folder) {
    folders_.push_back(folder);
    scan(folder);
}

void Content::rescan() {
    sceneFiles_.clear();
    templateFiles_.clear();
    spriteFiles_.clear();
    soundFiles_.clear();
    for (const fs::path& folder : folders_) scan(folder);
}

void Content::scan(const fs::path& folder) {
    scanFolder(folder / "scenes", {".json"}, sceneFiles_);
    scanFolder(folder / "templates", {".json"}, templateFiles_);
    scanFolder(folder / "sprites", {".png", ".txt"}, spriteFiles_);
    scanFolder(folder / "sounds", {".txt", ".wav", ".ogg"}, soundFiles_);
    scanFolder(folder / "music", {".txt", ".wav", ".ogg"}, soundFiles_);
    // A new folder may replace files already read.
    scenes_.clear();
    templates_.clear();
}

bool Content::hasScene(std::string_view name) const { return sceneFiles_.count(name) != 0; }
bool Content::hasTemplate(std::string_view name) const { return templateFiles_.count(name) != 0; }
bool Content::hasSprite(std::string_view name) const { return spriteFiles_.count(name) != 0; }
bool Content::hasSound(std::string_view name) const { return soundFiles_.count(name) != 0; }

std::vector<std::string> Content::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : sceneFiles_) names.push_back(name);
    return names;
}

std::vector<std::string> Content::templateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : templateFiles_) names.push_back(name);
    return names;
}

std::vector<std::string> Content::spriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : spriteFiles_) names.push_back(name);
    return names;
}

std::vector<std::string> Content::soundNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : soundFiles_) names.push_back(name);
    return names;
}

std::optional<fs::path> Content::spriteFile(std::string_view name) const {
    auto it = spriteFiles_.find(name);
    if (it == spriteFiles_.end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> Content::soundFile(std::string_view name) const {
    auto it = soundFiles_.find(name);
    if (it == soundFiles_.end()) return std::nullopt;
    return it->second;
}

Json Content::readJson(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.generic_string() + ": cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        const size_t upTo = std::min<size_t>(e.byte, text.size());
        const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(upTo), '\n');
        std::string what = e.what();
        if (auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        throw LoadError(file.generic_string() + ":" + std::to_string(line) + ": broken JSON: " + what);
    }
}

ObjectSpec Content::parseObject(const Json& j, const fs::path& file, const std::string& where) {
    const std::string fileName = file.generic_string();
    auto fail = [&](const std::string& objectName, const std::string& key, const std::string& why) {
        return LoadError(fileName + ": object '" + objectName + "': key '" + key + "': " + why);
    };
    if (!j.is_object()) throw LoadError(fileName + ": " + where + ": expected an object, found " + describeJsonType(j));

    ObjectSpec blueprint;
    const Template* base = nullptr;
    if (j.contains("template")) {
        const Json& t = j["template"];
        const std::string label = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : where;
        if (!t.is_string()) throw fail(label, "template", "expected a template name");
        const std::string& name = t.get_ref<const std::string&>();
        if (templatesInProgress_.count(name)) throw fail(label, "template", "template '" + name + "' contains itself");
        base = findTemplate(name);
        if (!base) throw fail(label, "template", "no template named '" + name + "'");
        blueprint = base->root;
        // Names in the template's own settings keep resolving inside the template.
        std::vector<std::pair<ObjectSpec*, int>> stack{{&blueprint, 0}};
        while (!stack.empty()) {
            auto [s, depth] = stack.back();
            stack.pop_back();
            for (ComponentSpec& c : s->components)
                for (SettingLayer& layer : c.layers)
                    if (layer.scopeUp < 0) layer.scopeUp = depth;
            for (ObjectSpec& child : s->children) stack.push_back({&child, depth + 1});
        }
    }

    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get_ref<const std::string&>().empty())
            throw fail(where, "name", "expected a non-empty text");
        blueprint.name = j["name"].get<std::string>();
    } else if (!base) {
        throw fail(where, "name", "every object needs a name");
    }
    const std::string& label = blueprint.name;

    static const std::set<std::string, std::less<>> known{"name", "tag", "active", "position", "rotation", "scale",
                                                          "keepAcrossScenes", "components", "children",
                                                          "template", "settings"};
    for (const auto& [key, value] : j.items())
        if (!known.count(key)) throw fail(label, key, "unknown key");

    auto numberList = [&](const std::string& key, size_t minCount, size_t maxCount) {
        const Json& v = j[key];
        if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
            throw fail(label, key, "expected a list of " + std::to_string(minCount) + " to " +
                                       std::to_string(maxCount) + " numbers");
        std::vector<float> out;
        for (const Json& n : v) {
            if (!n.is_number()) throw fail(label, key, "expected numbers, found " + describeJsonType(n));
            out.push_back(n.get<float>());
        }
        return out;
    };

    if (j.contains("tag")) {
        if (!j["tag"].is_string()) throw fail(label, "tag", "expected a text");
        blueprint.tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) throw fail(label, "active", "expected true or false");
        blueprint.active = j["active"].get<bool>();
    }
    if (j.contains("keepAcrossScenes")) {
        if (!j["keepAcrossScenes"].is_boolean()) throw fail(label, "keepAcrossScenes", "expected true or false");
        blueprint.keepAcrossScenes = j["keepAcrossScenes"].get<bool>();
    }
    if (j.contains("position")) {
        auto v = numberList("position", 2, 3);
        blueprint.position = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
    }
    if (j.contains("rotation")) {
        if (j["rotation"].is_number()) {
            blueprint.rotation = {0, 0, j["rotation"].get<float>()};
        } else {
            auto v = numberList("rotation", 3, 3);
            blueprint.rotation = {v[0], v[1], v[2]};
        }
    }
    if (j.contains("scale")) {
        if (j["scale"].is_number()) {
            const float s = j["scale"].get<float>();
            blueprint.scale = {s, s, 1};
        } else {
            auto v = numberList("scale", 2, 3);
            blueprint.scale = {v[0], v[1], v.size() > 2 ? v[2] : 1.0f};
        }
    }

    if (j.contains("settings")) {
        const Json& overrides = j["settings"];
        if (!base) throw fail(label, "settings", "only an object made from a template overrides settings");
        if (!overrides.is_object()) throw fail(label, "settings", "expected an object of component types");
        for (const auto& [typeName, values] : overrides.items()) {
            auto it = std::find_if(blueprint.components.begin(), blueprint.components.end(),
                                   [&](const ComponentSpec& c) { return c.type->name == typeName; });
            if (it == blueprint.components.end())
                throw fail(label, "settings." + typeName, "template '" + base->name + "' has no " + typeName);
            if (!values.is_object()) throw fail(label, "settings." + typeName, "expected an object of settings");
            it->layers.push_back(SettingLayer{values, -1});
        }
    }

    if (j.contains("components")) {
        const Json& list = j["components"];
        if (!list.is_array()) throw fail(label, "components", "expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string key = "components[" + std::to_string(i) + "]";
            const Json& c = list[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                throw fail(label, key, "expected an object with a \"type\"");
            const std::string& typeName = c["type"].get_ref<const std::string&>();
            const Description* type = registry_.find(typeName);
            if (!type) throw fail(label, key + ".type", "unknown component or behaviour '" + typeName + "'");
            Json values = c;
            values.erase("type");
            blueprint.components.push_back(ComponentSpec{type, {SettingLayer{std::move(values), -1}}});
        }
    }

    if (j.contains("children")) {
        const Json& list = j["children"];
        if (!list.is_array()) throw fail(label, "children", "expected a list");
        for (size_t i = 0; i < list.size(); ++i)
            blueprint.children.push_back(parseObject(list[i], file, label + "/children[" + std::to_string(i) + "]"));
    }
    return blueprint;
}

void Content::checkSettings(const std::vector<ObjectSpec>& roots, const fs::path& file) {
    BuiltObjects built;
    for (const ObjectSpec& root : roots) ObjectBuilder::make(root, nullptr, nullptr, built);
    ObjectBuilder::applySettings(built, 0, *this, file);
}

const Template* Content::findTemplate(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    auto fileIt = templateFiles_.find(name);
    if (fileIt == templateFiles_.end()) return nullptr;
    const fs::path file = fileIt->second;
    const std::string fileName = file.generic_string();
    if (templatesInProgress_.count(name))
        throw LoadError(fileName + ": template '" + std::string(name) + "' is needed while it is still being read");

    // A template may name itself in its settings (a spawner of its own kind); such names are
    // answered by the entry made here before the settings are checked.
    templatesInProgress_.insert(std::string(name));
    struct Done {
        Content* c;
        std::string n;
        ~Done() { c->templatesInProgress_.erase(n); }
    } done{this, std::string(name)};

    Json j = readJson(file);
    if (!j.is_object()) throw LoadError(fileName + ": expected an object with \"template\" and \"object\"");
    for (const auto& [key, value] : j.items())
        if (key != "template" && key != "object") throw LoadError(fileName + ": key '" + key + "': unknown key");
    if (!j.contains("template") || !j["template"].is_string() || j["template"].get<std::string>() != name)
        throw LoadError(fileName + ": key 'template': must be the file's name, \"" + std::string(name) + "\"");
    if (!j.contains("object")) throw LoadError(fileName + ": key 'object': missing");

    auto t = std::make_unique<Template>();
    t->name = std::string(name);
    t->file = file;
    t->root = parseObject(j["object"], file, "object");
    t->root.templateName = t->name;
    Template* raw = t.get();
    templates_[std::string(name)] = std::move(t);
    try {
        checkSettings({raw->root}, file);
    } catch (...) {
        templates_.erase(std::string(name));
        throw;
    }
    return raw;
}

const SceneSpec& Content::scene(std::string_view name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return *it->second;
    auto fileIt = sceneFiles_.find(name);
    if (fileIt == sceneFiles_.end()) throw LoadError("no scene named '" + std::string(name) + "'");
    const fs::path file = fileIt->second;
    const std::string fileName = file.generic_string();

    Json j = readJson(file);
    if (!j.is_object()) throw LoadError(fileName + ": expected an object with \"scene\" and \"objects\"");
    for (const auto& [key, value] : j.items())
        if (key != "scene" && key != "objects") throw LoadError(fileName + ": key '" + key + "': unknown key");
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>() != name)
        throw LoadError(fileName + ": key 'scene': must be the file's name, \"" + std::string(name) + "\"");
    if (!j.contains("objects") || !j["objects"].is_array())
        throw LoadError(fileName + ": key 'objects': expected a list of objects");

    auto s = std::make_unique<SceneSpec>();
    s->name = std::string(name);
    s->file = file;
    for (size_t i = 0; i < j["objects"].size(); ++i)
        s->objects.push_back(parseObject(j["objects"][i], file, "objects[" + std::to_string(i) + "]"));
    checkSettings(s->objects, file);
    return *(scenes_[std::string(name)] = std::move(s));
}

std::vector<std::string> Content::checkAll() {
    std::vector<std::string> problems;
    for (const std::string& name : templateNames()) {
        try {
            findTemplate(name);
        } catch (const LoadError& e) {
            problems.push_back(e.what());
        }
    }
    for (const std::string& name : sceneNames()) {
        try {
            scene(name);
        } catch (const LoadError& e) {
            problems.push_back(e.what());
        }
    }
    for (std::string& p : checkAssets()) problems.push_back(std::move(p));
    return problems;
}

std::vector<std::string> Content::checkAssets() const {
    std::vector<std::string> problems;
    auto check = [&](const auto& read) {
        try {
            read();
        } catch (const LoadError& e) {
            problems.push_back(e.what());
        }
    };
    for (const auto& [name, file] : spriteFiles_) check([&] { readPicture(file); });
    for (const auto& [name, file] : soundFiles_) check([&] { checkSoundFile(file); });
    // The font of the last folder that has one is the font the game draws with.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
        std::error_code ec;
        const fs::path font = *it / "font" / "pixel.txt";
        if (!fs::is_regular_file(font, ec)) continue;
        check([&] { PixelFont::read(font); });
        break;
    }
    return problems;
}

}  // namespace hop
