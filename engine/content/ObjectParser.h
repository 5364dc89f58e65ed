#pragma once
// Reads one object of a scene or template file (its name, tag and transform, the template it
// is made from and the overrides of that template's settings, its components and its
// children) into an ObjectSpec. Component settings are only gathered here; they are loaded
// and checked once every object of the file exists.

#include "engine/content/Content.h"

#include <string>
#include <vector>

namespace hop {

/// One scene or template file while it is being read.
struct FileReading {
    std::filesystem::path file;
    std::string fileName;  // the file as messages name it
    /// Keys of this file that restate their default, kept when the file reads without error.
    std::vector<RestatedDefault> restated;
};

/// Where an object sits in its file.
struct ObjectPlace {
    std::string where;       // for messages about an object without a name: "objects[2]"
    std::string pointer;     // JSON pointer to the object in its file: "/objects/2"
    std::string parentPath;  // "Parent/Child" path of the parent object; empty for a root
};

/// How deep objects may nest in a scene or template file.
inline constexpr int kMaxNesting = 200;

class ObjectParser {
public:
    ObjectParser(Content& content, FileReading& reading) : content_(content), reading_(reading) {}

    /// Throws LoadError naming the file, the object and the key.
    ObjectSpec parse(const Json& j, const ObjectPlace& place);

private:
    // The object being read: its JSON, what has been made of it so far and how messages name it.
    struct Reading {
        const Json& j;
        const ObjectPlace& place;
        ObjectSpec blueprint;
        const Template* base = nullptr;
        std::string label;  // the object's name, or its place while it has none

        std::string path() const { return place.parentPath.empty() ? blueprint.name : place.parentPath + "/" + blueprint.name; }
    };

    void startFromTemplate(Reading& o);
    void readName(Reading& o);
    void checkKeys(const Reading& o) const;
    void readFlags(Reading& o);
    void readTransform(Reading& o);
    void readOverrides(Reading& o);
    void readComponents(Reading& o);
    void readChildren(Reading& o);

    /// Reads `key` into `field` when the object has it, noting a value that leaves the field as it was.
    template <class V, class Read>
    void readKey(Reading& o, const char* key, V& field, Read read);
    std::vector<float> numberList(const Reading& o, const std::string& key, size_t minCount, size_t maxCount) const;
    void noteRestated(const Reading& o, const std::string& key, const std::string& pointer);
    LoadError fail(const std::string& objectName, const std::string& key, const std::string& why) const;

    Content& content_;
    FileReading& reading_;
    int depth_ = 0;  // how many parents the object being read has
};

/// `name` as one reference token of a JSON pointer.
std::string pointerToken(const std::string& name);

}  // namespace hop
