#pragma once
// Turns object specs into objects with their components and settings. The world builds
// live objects this way; the content check builds throw-away ones to check every setting.

#include "engine/content/Content.h"
#include "platform/SceneObject.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace hop {

class World;

/// Objects built from one file (or one template instance), in hierarchy order.
struct BuiltObjects {
    std::vector<std::unique_ptr<SceneObject>, PoolAllocator<std::unique_ptr<SceneObject>>> objects;
    std::vector<const ObjectSpec*, PoolAllocator<const ObjectSpec*>> specs;  // the blueprint of each object, same order
};

class ObjectBuilder {
public:
    /// Makes the objects and components of `blueprint` under `parent` (null for a root). Settings
    /// are not applied yet, so that every object of the file exists when names are resolved.
    static void make(const ObjectSpec& blueprint, SceneObject* parent, World* world, BuiltObjects& out);
    /// Applies every setting of the objects made from index `first` on. Object names resolve
    /// among those objects. Throws LoadError naming the file, the object and the key.
    static void applySettings(BuiltObjects& built, size_t first, Content& content, const std::filesystem::path& file);
    /// "Parent/Child" names for messages.
    static std::string path(const SceneObject& object);
};

}  // namespace hop
