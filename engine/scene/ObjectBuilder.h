#pragma once
// Turns object specs into objects with their components and settings. The world builds
// live objects this way; the content check builds throw-away ones to check every setting.

#include "engine/content/Content.h"
#include "platform/SceneObject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hop {

class World;

/// Objects built from one file (or one template instance), in hierarchy order.
struct BuiltObjects {
    std::vector<std::unique_ptr<SceneObject>, PoolAllocator<std::unique_ptr<SceneObject>>> objects;
    std::vector<const ObjectSpec*, PoolAllocator<const ObjectSpec*>> specs;  // the blueprint of each object, same order
};

/// A setting written in the file being built whose value leaves its component as it was.
struct RestatedSetting {
    size_t object = 0;  // index in BuiltObjects
    const ComponentSpec* component = nullptr;
    const SettingLayer* layer = nullptr;
    std::string key;
};

class ObjectBuilder {
public:
    /// Makes the objects and components of `blueprint` under `parent` (null for a root). Settings
    /// are not applied yet, so that every object of the file exists when names are resolved.
    static void make(const ObjectSpec& blueprint, SceneObject* parent, World* world, BuiltObjects& out);
    /// Applies every setting of the objects made from index `first` on. Object names resolve
    /// among those objects. Throws LoadError naming the file, the object and the key. With
    /// `restated`, also lists the settings of the file itself that restate their default.
    static void applySettings(BuiltObjects& built, size_t first, Content& content, const std::filesystem::path& file,
                              std::vector<RestatedSetting>* restated = nullptr);
    /// "Parent/Child" names for messages.
    static std::string path(const SceneObject& object);
};

}  // namespace hop
