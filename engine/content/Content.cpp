/*
 * Finds content files by name across a list of folders, turns scene and template JSON into checked
 * specs, and caches lookups and results. A request goes from the result cache to a FileIndex, then
 * through readJson and ObjectParser to checkSettings, which tries the settings on throwaway
 * objects. Reading one file can ask the same Content for templates, so findTemplate can be
 * re-entered and tracks the names in progress. Adding a folder or rescanning empties the caches
 * and so invalidates references and pointers handed out before. First-frame files take a side
 * path: firstFrameFiles finds them, FirstFrameFiles reads them without touching the Content, and
 * keep stores the outcome for font and takePicture.
 */
#include "engine/content/Content.h"

#include "engine/content/AssetText.h"
#include "engine/content/ObjectParser.h"
#include "engine/render/Art.h"
#include "engine/render/Font.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/audio/Synth.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cctype>

namespace hop {

namespace fs = std::filesystem;

namespace {

// Adds the files of one subfolder with one of `endings`, by name; a file sorting later
// replaces one of the same name before it.
void listFolder(const fs::path& folder, const std::vector<std::string_view>& endings,
                std::map<std::string, fs::path, std::less<>>& into) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    // Directory order is unspecified, so sorting decides which file wins: hero.png comes before
    // hero.txt, and the assignment below leaves hero.txt. FileIndex::find walks the endings
    // backwards to reach the same answer.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        const fs::path name(file);
        const std::string ending = name.extension().string();
        if (std::find(endings.begin(), endings.end(), ending) == endings.end()) continue;
        into[name.stem().string()] = folder / file;
    }
}

// A name that can only stand for a file directly in its subfolder.
bool plainName(std::string_view name) {
    // The native separator is a wide character on Windows, hence the cast; there it rules out the
    // backslash as well as the slash.
    constexpr auto separator = static_cast<char>(fs::path::preferred_separator);
    return !name.empty() && name.find('/') == std::string_view::npos && name.find(separator) == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Pointers in the order of the places they name: list indices as numbers.
bool pointerBefore(const std::string& a, const std::string& b) {
    // Both indices stand at the slash that starts a token, so the tokens compared below include
    // it: "/objects/10" is taken as "/objects", then "/10".
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const size_t endA = std::min(a.find('/', i + 1), a.size()), endB = std::min(b.find('/', j + 1), b.size());
        const std::string_view ta(a.data() + i, endA - i), tb(b.data() + j, endB - j);
        if (ta != tb) {
            auto number = [](std::string_view t) {
                return t.size() > 1 && std::all_of(t.begin() + 1, t.end(), [](unsigned char c) { return std::isdigit(c); });
            };
            // With the same leading slash, the shorter index is the smaller number: "/2" goes
            // before "/10", although plain text order would put "/10" first. Indices of equal
            // length compare correctly as text.
            if (number(ta) && number(tb) && ta.size() != tb.size()) return ta.size() < tb.size();
            return ta < tb;
        }
        i = endA;
        j = endB;
    }
    // One pointer has run out here, so the one with nothing left goes first: "/object" before
    // "/object/name". Equal pointers give false, as a sort's ordering must.
    return a.size() - i < b.size() - j;
}

}  // namespace

// A reference without a resolved template reports a scale of one on each axis.
Vec3 TemplateRef::localScale() const { return resolved ? resolved->root.scale : Vec3{1, 1, 1}; }

// The registry is held by reference, so it must outlive this object.
Content::Content(const Registry& registry) : registry_(registry) {}

const fs::path* Content::FileIndex::find(std::string_view name, const std::vector<fs::path>& folders) {
    // Once the full list exists it settles hits and misses alike, and the disk is not asked again
    // until forget().
    if (listed) {
        auto it = listed->find(name);
        return it == listed->end() ? nullptr : &it->second;
    }
    // A remembered miss is an empty optional, so a name without a file costs one search. A file
    // added later stays unseen until the index is forgotten.
    if (auto it = looked.find(name); it != looked.end()) return it->second ? &*it->second : nullptr;
    // Straight to the file the name would have, in the order the full list lets files win:
    // the last folder, its last subfolder, the ending that sorts last.
    std::optional<fs::path> found;
    // The full list holds files directly in a subfolder, so a name such as "a/b" must miss here
    // too; otherwise the answer would depend on whether the list had been built.
    if (plainName(name)) {
        for (auto folder = folders.rbegin(); folder != folders.rend() && !found; ++folder)
            for (auto sub = subfolders.rbegin(); sub != subfolders.rend() && !found; ++sub)
                for (auto ending = endings.rbegin(); ending != endings.rend() && !found; ++ending) {
                    fs::path file = *folder / *sub / (std::string(name) + std::string(*ending));
                    std::error_code ec;
                    if (fs::is_regular_file(file, ec)) found = std::move(file);
                }
    }
    // The returned pointer leads into the map entry, which stays in place as other names are added
    // and lasts until forget().
    const auto& kept = looked.emplace(std::string(name), std::move(found)).first->second;
    return kept ? &*kept : nullptr;
}

const std::map<std::string, fs::path, std::less<>>& Content::FileIndex::all(const std::vector<fs::path>& folders) {
    // Folders and subfolders are walked forwards and later files overwrite earlier ones, which
    // gives the same winner as the backward search in find().
    if (!listed) {
        listed.emplace();
        for (const fs::path& folder : folders)
            for (std::string_view sub : subfolders) listFolder(folder / sub, endings, *listed);
    }
    return *listed;
}

std::vector<std::string> Content::FileIndex::names(const std::vector<fs::path>& folders) {
    std::vector<std::string> out;
    // The names come out sorted and without duplicates because they are the keys of a map.
    for (const auto& [name, file] : all(folders)) out.push_back(name);
    return out;
}

void Content::FileIndex::forget() {
    looked.clear();
    listed.reset();
}

// Files already read are dropped as well, so references from scene() and pointers from
// findTemplate() must not be used after this call.
void Content::addFolder(const fs::path& folder) {
    folders_.push_back(folder);
    forgetFiles();
}

void Content::rescan() { forgetFiles(); }

void Content::forgetFiles() {
    for (FileIndex* index : {&sceneFiles_, &templateFiles_, &spriteFiles_, &soundFiles_}) index->forget();
    // A new folder may replace files already read.
    scenes_.clear();
    templates_.clear();
    // Holders of the old font keep it alive through their shared pointer; the next font() call
    // looks for the file again.
    font_.reset();
    picturesAhead_.clear();
}

bool Content::hasScene(std::string_view name) const { return sceneFiles_.find(name, folders_) != nullptr; }
bool Content::hasTemplate(std::string_view name) const { return templateFiles_.find(name, folders_) != nullptr; }
bool Content::hasSprite(std::string_view name) const { return spriteFiles_.find(name, folders_) != nullptr; }
bool Content::hasSound(std::string_view name) const { return soundFiles_.find(name, folders_) != nullptr; }

std::vector<std::string> Content::sceneNames() const { return sceneFiles_.names(folders_); }
std::vector<std::string> Content::templateNames() const { return templateFiles_.names(folders_); }
std::vector<std::string> Content::spriteNames() const { return spriteFiles_.names(folders_); }
std::vector<std::string> Content::soundNames() const { return soundFiles_.names(folders_); }

// Returns a copy of the path, which stays valid after the index is forgotten.
std::optional<fs::path> Content::spriteFile(std::string_view name) const {
    if (const fs::path* file = spriteFiles_.find(name, folders_)) return *file;
    return std::nullopt;
}

std::optional<fs::path> Content::soundFile(std::string_view name) const {
    if (const fs::path* file = soundFiles_.find(name, folders_)) return *file;
    return std::nullopt;
}

std::optional<fs::path> Content::fontFile() const {
    // Searched from the last folder back, so a later folder's font wins. The result is not
    // remembered here: each call looks at the disk.
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
        std::error_code ec;
        fs::path font = *it / "font" / "pixel.txt";
        if (fs::is_regular_file(font, ec)) return font;
    }
    return std::nullopt;
}

namespace {

// The sprite names in one component's settings, as its layers write them.
void namedSprites(const ComponentSpec& component, std::vector<std::string>& into) {
    // Settings are recognised by the type name in their description, so these two texts are
    // compared with SettingInfo::type.
    static const std::string one = typeName(static_cast<const SpriteRef*>(nullptr));
    static const std::string list = typeName(static_cast<const std::vector<SpriteRef>*>(nullptr));
    // Values that a later layer overrides are collected too: with "a" in one layer and "b" in the
    // next, both are named. The result may therefore hold more sprites than the object ends up
    // with.
    for (const SettingLayer& layer : component.layers) {
        if (!layer.values.is_object()) continue;
        for (const auto& [key, value] : layer.values.items()) {
            const SettingInfo* setting = component.type->findSetting(key);
            if (!setting) continue;
            if (setting->type == one && value.is_string()) into.push_back(value.get<std::string>());
            if (setting->type == list && value.is_array())
                for (const Json& item : value)
                    if (item.is_string()) into.push_back(item.get<std::string>());
        }
    }
}

// Walks the whole tree, inactive objects included.
void namedSprites(const ObjectSpec& object, std::vector<std::string>& into) {
    for (const ComponentSpec& c : object.components) namedSprites(c, into);
    for (const ObjectSpec& child : object.children) namedSprites(child, into);
}

}  // namespace

// The lookups here may change the shared file index even though the method is const, so this step
// belongs on the thread that uses the content; only the reading that follows may move elsewhere.
FirstFrameFiles Content::firstFrameFiles(const SceneSpec& scene) const {
    FirstFrameFiles files;
    if (!font_) files.fontFile = fontFile();
    std::vector<std::string> names;
    for (const ObjectSpec& o : scene.objects) namedSprites(o, names);
    // Many objects may share a sprite; sorting and removing repeats makes each picture file be
    // read once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Names that are empty or have no file are left out without an error.
    for (const std::string& name : names)
        if (const fs::path* file = name.empty() ? nullptr : spriteFiles_.find(name, folders_))
            files.pictureFiles.emplace_back(name, *file);
    return files;
}

void FirstFrameFiles::readFont() {
    try {
        // Without a font file the font stays null, and keep() then leaves the content without one,
        // so font() does its own search.
        if (fontFile) font = std::make_shared<const PixelFont>(PixelFont::read(*fontFile));
    } catch (const LoadError&) {
        // Read again, and reported, when a text is drawn.
    }
}

void FirstFrameFiles::readPictures() {
    for (const auto& [name, file] : pictureFiles) {
        // The try stands inside the loop so that one broken picture does not stop the others from
        // being read.
        try {
            pictures.emplace_back(name, std::make_unique<Picture>(readPicture(file)));
        } catch (const LoadError&) {
            // Read again, and reported, when the sprite is drawn.
        }
    }
}

void Content::keep(FirstFrameFiles files) {
    // A font read in the meantime stays, so those already drawing with it and later callers share
    // one object.
    if (!font_) font_ = std::move(files.font);
    // A picture already waiting under the same name is replaced.
    for (auto& [name, picture] : files.pictures) picturesAhead_[name] = std::move(picture);
}

std::unique_ptr<Picture> Content::takePicture(std::string_view name) {
    if (auto it = picturesAhead_.find(name); it != picturesAhead_.end()) {
        // The picture is moved out before its entry is erased, since erasing destroys what the
        // entry owns. A second request for the name goes to the file.
        std::unique_ptr<Picture> ahead = std::move(it->second);
        picturesAhead_.erase(it);
        return ahead;
    }
    const fs::path* file = spriteFiles_.find(name, folders_);
    return file ? std::make_unique<Picture>(readPicture(*file)) : nullptr;
}

std::shared_ptr<const PixelFont> Content::font() {
    // Only a successful read is stored. A missing or broken file leaves font_ null, so the next
    // call tries again.
    if (!font_)
        if (const auto file = fontFile()) font_ = std::make_shared<const PixelFont>(PixelFont::read(*file));
    return font_;
}

namespace {
// Replaces each occurrence of the number `literal` that stands as a value (not inside a text)
// with a marked text. Returns false when none was found.
bool markOverflow(std::string& text, const std::string& literal) {
    // Checking the neighbours keeps a match inside a longer number from being replaced: "1e999"
    // within "21e999" or "1e9990" has a digit beside it and is skipped.
    auto delimits = [](char c) { return c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' ||
                                        c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    bool found = false;
    for (size_t at = text.find(literal); at != std::string::npos; at = text.find(literal, at + 1)) {
        const bool before = at == 0 || delimits(text[at - 1]);
        const bool after = at + literal.size() == text.size() || delimits(text[at + literal.size()]);
        if (!before || !after) continue;
        // The mark is written as a JSON escape because a raw control character is not allowed
        // inside a JSON text; parsing turns it into the character itself.
        const std::string marked = "\"\\u0001number out of range: " + literal + "\"";
        text.replace(at, literal.size(), marked);
        // Moves to the closing quote of the mark, so the search goes on behind it and does not
        // meet the literal that the mark contains.
        at += marked.size() - 1;
        found = true;
    }
    return found;
}
}  // namespace

Json Content::readJson(const fs::path& file) const {
    std::string text = readAssetFile(file);
    // A number beyond a double's range stops the JSON parser. Such a number is replaced by a
    // marked text and the file read again, so the setting it stands at can be named when the
    // settings are read (a key outside the settings then fails as any text would).
    for (int attempt = 0;; ++attempt) try {
        return Json::parse(text);
    } catch (const Json::out_of_range& e) {
        // The parser's message quotes the offending number, so the text between the first and last
        // quote is the literal to look for, such as 1e999.
        const std::string what = e.what();
        const size_t open = what.find('\''), close = what.rfind('\'');
        // Error 406 is the JSON library's number overflow. Each pass replaces one distinct literal
        // wherever it stands as a value, so up to 100 different ones are handled and the next one
        // is reported as broken JSON.
        if (e.id != 406 || open == std::string::npos || close <= open + 1 || attempt >= 100)
            throw LoadError(file.generic_string() + ": broken JSON: " + what);
        // If nothing was replaced, parsing the same text would fail the same way, so the error is
        // reported instead of retried.
        if (!markOverflow(text, what.substr(open + 1, close - open - 1)))
            throw LoadError(file.generic_string() + ": broken JSON: " + what);
    } catch (const Json::parse_error& e) {
        const size_t upTo = std::min<size_t>(e.byte, text.size());
        const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(upTo), '\n');
        std::string what = e.what();
        // Drops the library's bracketed prefix, so the message starts at "parse error".
        if (auto at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        throw LoadError(file.generic_string() + ":" + std::to_string(line) + ": broken JSON: " + what);
    }
}

std::string RestatedDefault::message() const {
    return file.generic_string() + ": " + object + ": " + key + " restates its default";
}

// Builds the objects of all roots first and then applies their settings in one go, so a bad value
// shows up now and not when the world is built. The built objects are dropped on return.
void Content::checkSettings(const std::vector<ObjectSpec>& roots, FileReading& reading) {
    BuiltObjects built;
    for (const ObjectSpec& root : roots) ObjectBuilder::make(root, nullptr, nullptr, built);
    std::vector<RestatedSetting> restated;
    // Restated settings are gathered only while findRestatedDefaults() runs; otherwise a null
    // pointer is passed. The pointer made below joins layer and key: "/objects/2/components/0" and
    // "color" give "/objects/2/components/0/color".
    ObjectBuilder::applySettings(built, 0, *this, reading.file, noteRestated_ ? &restated : nullptr);
    for (const RestatedSetting& r : restated)
        reading.restated.push_back(RestatedDefault{reading.file, ObjectBuilder::path(*built.objects[r.object]),
                                                   r.component->type->name + "." + r.key,
                                                   r.layer->source + "/" + pointerToken(r.key)});
}

// Findings of a file count once the file has read without error.
void Content::keepRestated(FileReading& reading) {
    if (!noteRestated_) return;
    for (RestatedDefault& r : reading.restated) restated_.push_back(std::move(r));
}

const Template* Content::findTemplate(std::string_view name) {
    // This must come before the in-progress test: while a template's settings are checked it is
    // both stored and in progress, and a lookup of its own name has to succeed.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    const fs::path* found = templateFiles_.find(name, folders_);
    if (!found) return nullptr;
    const fs::path file = *found;
    const std::string fileName = file.generic_string();
    // Reached for a template that is being parsed and has no entry yet. If A's object needs B and
    // B's needs A, the second request for A ends here instead of recursing forever.
    if (templatesInProgress_.count(name))
        throw LoadError(fileName + ": template '" + std::string(name) + "' is needed while it is still being read");

    // A template may name itself in its settings (a spawner of its own kind); such names are
    // answered by the entry made here before the settings are checked.
    templatesInProgress_.insert(std::string(name));
    // Takes the name off the in-progress set on every way out, exceptions included; otherwise a
    // failed template would later be reported as still being read.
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

    FileReading reading{file, fileName, {}};
    auto t = std::make_unique<Template>();
    t->name = std::string(name);
    t->file = file;
    t->root = ObjectParser(*this, reading).parse(j["object"], ObjectPlace{"object", "/object", ""});
    t->root.templateName = t->name;
    // The map takes ownership on the next line, so this plain pointer is kept for the check and
    // the return value.
    Template* raw = t.get();
    templates_[std::string(name)] = std::move(t);
    try {
        checkSettings({raw->root}, reading);
    } catch (...) {
        // The entry was stored before its check, so a failure must remove it, or the next call
        // would hand out a template that did not pass. With it gone, the next call reads the file
        // and reports the error again.
        templates_.erase(std::string(name));
        throw;
    }
    keepRestated(reading);
    return raw;
}

const SceneSpec& Content::scene(std::string_view name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return *it->second;
    const fs::path* found = sceneFiles_.find(name, folders_);
    // A missing scene is an error, whereas findTemplate() answers a missing template with null.
    if (!found) throw LoadError("no scene named '" + std::string(name) + "'");
    const fs::path file = *found;
    const std::string fileName = file.generic_string();

    Json j = readJson(file);
    if (!j.is_object()) throw LoadError(fileName + ": expected an object with \"scene\" and \"objects\"");
    for (const auto& [key, value] : j.items())
        if (key != "scene" && key != "objects") throw LoadError(fileName + ": key '" + key + "': unknown key");
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>() != name)
        throw LoadError(fileName + ": key 'scene': must be the file's name, \"" + std::string(name) + "\"");
    if (!j.contains("objects") || !j["objects"].is_array())
        throw LoadError(fileName + ": key 'objects': expected a list of objects");

    FileReading reading{file, fileName, {}};
    auto s = std::make_unique<SceneSpec>();
    s->name = std::string(name);
    s->file = file;
    ObjectParser parser(*this, reading);
    // Each object gets its place in two forms: "objects[2]" and the JSON pointer "/objects/2".
    for (size_t i = 0; i < j["objects"].size(); ++i) {
        const std::string index = std::to_string(i);
        s->objects.push_back(parser.parse(j["objects"][i], ObjectPlace{"objects[" + index + "]", "/objects/" + index, ""}));
    }
    // The scene's objects are checked together, after the last one is parsed.
    checkSettings(s->objects, reading);
    keepRestated(reading);
    // Stored only after the checks pass, so a failed scene leaves no entry. The reference stays
    // valid until the scene cache is cleared.
    return *(scenes_[std::string(name)] = std::move(s));
}

// Scenes and templates already in the cache passed their checks and are not read again; call
// rescan() first to pick up changed files.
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

std::vector<RestatedDefault> Content::findRestatedDefaults() {
    // Findings are made while a file is read, so cached files would yield none. Emptying the
    // caches forces the reading and invalidates scene references and template pointers handed out
    // earlier.
    scenes_.clear();
    templates_.clear();
    restated_.clear();
    noteRestated_ = true;
    for (const std::string& name : templateNames()) {
        try {
            findTemplate(name);
        } catch (const LoadError&) {
        }
    }
    for (const std::string& name : sceneNames()) {
        try {
            scene(name);
        } catch (const LoadError&) {
        }
    }
    noteRestated_ = false;
    // File by file, and in each file object by object.
    std::stable_sort(restated_.begin(), restated_.end(), [](const RestatedDefault& a, const RestatedDefault& b) {
        if (a.file != b.file) return a.file < b.file;
        return pointerBefore(a.pointer, b.pointer);
    });
    return std::move(restated_);
}

std::vector<std::string> Content::checkAssets() const {
    std::vector<std::string> problems;
    // Runs one read, discards its result and turns a LoadError into a message, so the checks after
    // it still take place.
    auto check = [&](const auto& read) {
        try {
            read();
        } catch (const LoadError& e) {
            problems.push_back(e.what());
        }
    };
    // Goes through the full list, so a file replaced by a later one of the same name is not
    // checked.
    for (const auto& [name, file] : spriteFiles_.all(folders_)) check([&] { readPicture(file); });
    for (const auto& [name, file] : soundFiles_.all(folders_)) check([&] { checkSoundFile(file); });
    if (const auto font = fontFile()) check([&] { PixelFont::read(*font); });
    return problems;
}

}  // namespace hop
