#pragma once
// The game's content: scene and template files (JSON), sprites, sounds and tunes, found in
// one or more content folders. Scene and template files are checked in full when first
// read; what comes out is a tree of object specs that the world can build without failing.

#include "engine/render/Art.h"
#include "platform/Describe.h"
#include "platform/Math.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

class PixelFont;
class Registry;
struct FileReading;

/// Broken content: the message names the file, the object and the key (and the line where
/// the JSON parser knows it).
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The files a scene's first frame draws from: found with the content's lookups, then read
/// by readFont() and readPictures(), which ask nothing of the content and so may run on
/// another thread while the content is in use, and handed back with Content::keep.
struct FirstFrameFiles {
    std::optional<std::filesystem::path> fontFile;
    std::vector<std::pair<std::string, std::filesystem::path>> pictureFiles;  // sprite name, file
    // What the reading made of them. A broken file is left out, for the drawing to meet and report.
    std::shared_ptr<const PixelFont> font;
    std::vector<std::pair<std::string, std::unique_ptr<Picture>>> pictures;

    void readFont();
    void readPictures();
};

/// One layer of setting values for a component, with the scope its object names resolve in.
struct SettingLayer {
    SettingLayer(Json layerValues = {}, int layerScopeUp = -1, std::string layerSource = {})
        : values(std::move(layerValues)), scopeUp(layerScopeUp), source(std::move(layerSource)) {}

    Json values;  // object: setting name -> value
    /// How many parents up the object names of these values resolve (the root of the template
    /// they were written in); -1 for the whole file being built.
    int scopeUp = -1;
    /// Where the values are written in the file being built (a JSON pointer); empty for layers
    /// that came with a template.
    std::string source;
};

struct ComponentSpec {
    const Description* type = nullptr;
    std::vector<SettingLayer> layers;  // applied in order; later layers override
};

struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    std::string templateName;  // the template the object was made from, if any
    bool active = true;
    bool keepAcrossScenes = false;
    Vec3 position{};
    Vec3 rotation{};
    Vec3 scale{1, 1, 1};
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
};

/// A key of a scene or template file whose value is the one its object or component has
/// without it: the key says nothing and can go.
struct RestatedDefault {
    std::filesystem::path file;
    std::string object;   // "Parent/Child"
    std::string key;      // "position", "Sprite.color", "settings.Sprite"
    std::string pointer;  // the key in the file, as a JSON pointer: "/objects/2/components/0/color"

    /// "FILE: OBJECT: KEY restates its default"
    std::string message() const;
};

class Template {
public:
    std::string name;
    std::filesystem::path file;
    ObjectSpec root;
};

struct SceneSpec {
    std::string name;
    std::filesystem::path file;
    std::vector<ObjectSpec> objects;
};

class Content {
public:
    explicit Content(const Registry& registry);

    /// Adds a content folder (with scenes/, templates/, sprites/, sounds/, music/). Files of a
    /// later folder add to or replace those of earlier ones with the same name.
    void addFolder(const std::filesystem::path& folder);
    const std::vector<std::filesystem::path>& folders() const { return folders_; }
    /// Looks at the folders again (files added or changed since), forgetting what was read.
    void rescan();

    // Lookups by name. Not safe to call from two threads at once.

    bool hasScene(std::string_view name) const;
    bool hasTemplate(std::string_view name) const;
    bool hasSprite(std::string_view name) const;
    bool hasSound(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> templateNames() const;
    std::vector<std::string> spriteNames() const;
    std::vector<std::string> soundNames() const;
    std::optional<std::filesystem::path> spriteFile(std::string_view name) const;
    std::optional<std::filesystem::path> soundFile(std::string_view name) const;
    /// The font the game draws with: font/pixel.txt of the last folder that has one.
    std::optional<std::filesystem::path> fontFile() const;
    /// That font, read once; null when no folder has one. Throws LoadError (each time it is
    /// asked for) when the file is broken.
    std::shared_ptr<const PixelFont> font();

    /// The checked scene. Throws LoadError for broken or missing content.
    const SceneSpec& scene(std::string_view name);
    /// The font's file, unless the font is read already, and those of the sprites that the
    /// scene's objects name: what drawing its first frame reads.
    FirstFrameFiles firstFrameFiles(const SceneSpec& scene) const;
    /// Takes the font (unless one is read already) and the pictures that `files` read, so that
    /// drawing reads those files no more.
    void keep(FirstFrameFiles files);
    /// A sprite's picture: one kept from a FirstFrameFiles, handed over once, or else read from
    /// its file now. Null when no sprite has the name; throws LoadError when its file is broken.
    std::unique_ptr<Picture> takePicture(std::string_view name);
    /// The checked template; null when no template has the name. Throws LoadError when the
    /// template's file is broken.
    const Template* findTemplate(std::string_view name);

    /// Checks every scene and template, every sprite, sound and tune file, and the font;
    /// returns one message per broken file.
    std::vector<std::string> checkAll();
    /// Checks the sprite, sound and tune files and the font only.
    std::vector<std::string> checkAssets() const;
    /// Reads every scene and template again and lists each key that restates its default, file
    /// by file. Broken files are left out (checkAll reports them).
    std::vector<RestatedDefault> findRestatedDefaults();

    const Registry& registry() const { return registry_; }

private:
    friend class ObjectParser;

    /// Where the files of one kind live in each folder, and what is known of them so far.
    struct FileIndex {
        /// The subfolders of each content folder holding this kind, a later one winning.
        std::vector<std::string_view> subfolders;
        /// The file endings this kind takes, sorted: of two files with one name, the later
        /// ending wins, as its file sorts after the other.
        std::vector<std::string_view> endings;
        /// Names looked up one at a time, found or not.
        std::map<std::string, std::optional<std::filesystem::path>, std::less<>> looked;
        /// Every file of the kind, once something asked for the whole list.
        std::optional<std::map<std::string, std::filesystem::path, std::less<>>> listed;

        const std::filesystem::path* find(std::string_view name, const std::vector<std::filesystem::path>& folders);
        const std::map<std::string, std::filesystem::path, std::less<>>& all(
            const std::vector<std::filesystem::path>& folders);
        std::vector<std::string> names(const std::vector<std::filesystem::path>& folders);
        void forget();
    };

    void forgetFiles();
    Json readJson(const std::filesystem::path& file) const;
    void checkSettings(const std::vector<ObjectSpec>& roots, FileReading& reading);
    void keepRestated(FileReading& reading);

    const Registry& registry_;
    std::vector<std::filesystem::path> folders_;
    // Finding a file is a look at the disk, not a change to the content: lookups stay const.
    mutable FileIndex sceneFiles_{{"scenes"}, {".json"}, {}, {}};
    mutable FileIndex templateFiles_{{"templates"}, {".json"}, {}, {}};
    mutable FileIndex spriteFiles_{{"sprites"}, {".png", ".txt"}, {}, {}};
    mutable FileIndex soundFiles_{{"sounds", "music"}, {".ogg", ".txt", ".wav"}, {}, {}};
    std::shared_ptr<const PixelFont> font_;
    std::map<std::string, std::unique_ptr<Picture>, std::less<>> picturesAhead_;
    std::map<std::string, std::unique_ptr<SceneSpec>, std::less<>> scenes_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::set<std::string, std::less<>> templatesInProgress_;
    bool noteRestated_ = false;
    std::vector<RestatedDefault> restated_;
};

}  // namespace hop
