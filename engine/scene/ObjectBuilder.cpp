#include "engine/scene/ObjectBuilder.h"

#include "engine/scene/World.h"

#include "platform/Describe.h"
#include "platform/Registry.h"

namespace hop {

namespace {

class SettingsContext final : public LoadContext {
public:
    SettingsContext(Content& content, BuiltObjects& built, size_t first, const SceneObject* scopeRoot)
        : content_(content), built_(built), first_(first), scopeRoot_(scopeRoot) {}

    const Template* findTemplate(std::string_view name) override { return content_.findTemplate(name); }
    bool hasScene(std::string_view name) override { return content_.hasScene(name); }
    bool hasSprite(std::string_view name) override { return content_.hasSprite(name); }
    bool hasSound(std::string_view name) override { return content_.hasSound(name); }

    SceneObject* findObject(std::string_view name) override {
        SceneObject* found = nullptr;
        for (size_t i = first_; i < built_.objects.size(); ++i) {
            SceneObject* candidate = built_.objects[i].get();
            if (candidate->name() != name || !inScope(*candidate)) continue;
            if (found) throw SettingError("several objects are named '" + std::string(name) + "'");
            found = candidate;
        }
        return found;
    }

private:
    bool inScope(const SceneObject& object) const {
        if (!scopeRoot_) return true;
        for (const SceneObject* o = &object; o; o = o->parent())
            if (o == scopeRoot_) return true;
        return false;
    }

    Content& content_;
    BuiltObjects& built_;
    size_t first_;
    const SceneObject* scopeRoot_;
};

// Settings that name objects of the file (or operations of such objects).
bool namesObjects(std::string_view type) {
    while (type.starts_with("list of ")) type.remove_prefix(8);
    return type == "object" || type == "operation binding";
}

// Whether a value written in a file leaves its setting as it was: the loaded values are
// compared, exactly, so 2 and 2.0, or "#ffffff" and [1, 1, 1], restate each other. Objects
// being checked have no handles yet, so references compare as written: by name, against the
// layer before (an object name that resolves at all means the same object in a scene and in
// the template it overrides, since a second object of that name would make it ambiguous).
bool restates(const SettingInfo& setting, const ComponentSpec& componentSpec, size_t layer, const Json& written,
              const Json& before, const Json& after) {
    if (!namesObjects(setting.type)) return before == after;
    const Json* earlier = &before;
    for (size_t l = 0; l < layer; ++l)
        if (auto it = componentSpec.layers[l].values.find(setting.name); it != componentSpec.layers[l].values.end()) earlier = &*it;
    return *earlier == written;
}

// The root of the tree a layer's object names resolve in: null for the whole file.
const SceneObject* scopeRoot(const SceneObject& object, const SettingLayer& layer) {
    if (layer.scopeUp < 0) return nullptr;
    const SceneObject* root = &object;
    for (int up = 0; up < layer.scopeUp && root->parent(); ++up) root = root->parent();
    return root;
}

// Loads one value of a layer into its component; with `watch`, answers whether the value
// restates the one the component had.
template <class Fail>
bool loadSetting(Component& component, const ComponentSpec& componentSpec, size_t layer, const std::string& key,
                 const Json& value, LoadContext& context, const Fail& fail, bool watch) {
    const SettingInfo* setting = componentSpec.type->findSetting(key);
    if (!setting) throw fail("unknown setting of " + componentSpec.type->name);
    const Json before = watch ? setting->dump(component) : Json();
    try {
        setting->load(component, value, context);
    } catch (const SettingError& e) {
        throw fail(e.what());
    } catch (const LoadError& e) {
        // A template named by the setting is broken itself.
        throw fail(e.what());
    }
    return watch && restates(*setting, componentSpec, layer, value, before, setting->dump(component));
}

}  // namespace

void ObjectBuilder::make(const ObjectSpec& blueprint, SceneObject* parent, World* world, BuiltObjects& out) {
    std::unique_ptr<SceneObject> object(new SceneObject());
    SceneObject& o = *object;
    o.world_ = world;
    o.engine_ = world;
    o.name_ = blueprint.name;
    o.tag_ = blueprint.tag;
    o.templateName_ = blueprint.templateName;
    o.activeSelf_ = blueprint.active;
    o.keepAcrossScenes_ = blueprint.keepAcrossScenes;
    o.localPosition_ = blueprint.position;
    o.rotation_ = blueprint.rotation;
    o.localScale_ = blueprint.scale;
    o.parent_ = parent;
    if (parent) parent->children_.push_back(&o);
    for (const ComponentSpec& c : blueprint.components) {
        std::unique_ptr<Component> component = c.type->create();
        component->attach(&o, c.type, world);
        o.components_.push_back(std::move(component));
    }
    out.objects.push_back(std::move(object));
    out.specs.push_back(&blueprint);
    for (const ObjectSpec& child : blueprint.children) make(child, &o, world, out);
}

void ObjectBuilder::applySettings(BuiltObjects& built, size_t first, Content& content,
                                  const std::filesystem::path& file, std::vector<RestatedSetting>* restated) {
    for (size_t i = first; i < built.objects.size(); ++i) {
        SceneObject& object = *built.objects[i];
        const ObjectSpec& blueprint = *built.specs[i];
        for (size_t c = 0; c < blueprint.components.size(); ++c) {
            const ComponentSpec& componentSpec = blueprint.components[c];
            Component& component = *object.components()[c];
            for (size_t l = 0; l < componentSpec.layers.size(); ++l) {
                const SettingLayer& layer = componentSpec.layers[l];
                SettingsContext context(content, built, first, scopeRoot(object, layer));
                const bool watch = restated && layer.scopeUp < 0;
                for (const auto& [key, value] : layer.values.items()) {
                    auto fail = [&](const std::string& why) {
                        return LoadError(file.generic_string() + ": object '" + path(object) + "': key '" +
                                         componentSpec.type->name + "." + key + "': " + why);
                    };
                    if (loadSetting(component, componentSpec, l, key, value, context, fail, watch))
                        restated->push_back(RestatedSetting{i, &componentSpec, &layer, key});
                }
            }
        }
    }
}

std::string ObjectBuilder::path(const SceneObject& object) {
    std::string p = object.name();
    for (const SceneObject* o = object.parent(); o; o = o->parent()) p = o->name() + "/" + p;
    return p;
}

}  // namespace hop
