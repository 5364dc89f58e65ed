/*
 * Turns the JSON of one object, children included, into an ObjectSpec. A Reading carries the JSON,
 * the growing blueprint, the template and the label for messages from step to step. Values read
 * from the JSON are laid over what the template copy put in the blueprint, while components and
 * children are appended to it. readChildren calls parse again for each child, so the parser walks
 * the tree depth first. The first error leaves as a LoadError; keys that change nothing are
 * collected in the shared FileReading.
 */
#include "engine/content/ObjectParser.h"

#include "engine/content/JsonText.h"
#include "platform/Registry.h"

#include <cmath>
#include <algorithm>
#include <set>

namespace hop {

// Escapes in a single pass, so the '~' it writes is not escaped again: "a/b~c" becomes "a~1b~0c".
// pointerTokens in JsonText.cpp undoes this.
std::string pointerToken(const std::string& name) {
    std::string token;
    for (char c : name) {
        if (c == '~') token += "~0";
        else if (c == '/') token += "~1";
        else token += c;
    }
    return token;
}

ObjectSpec ObjectParser::parse(const Json& j, const ObjectPlace& place) {
    if (!j.is_object())
        throw LoadError(reading_.fileName + ": " + place.where + ": expected an object, found " + describeJsonType(j));
    // The order of the steps matters. The template copy replaces the whole blueprint, so it comes
    // before anything that writes to it. The name comes next, because labels and paths use it.
    // Overrides come before components, so they can match only components that the template
    // brought.
    Reading o{j, place, {}, nullptr, place.where};
    startFromTemplate(o);
    readName(o);
    checkKeys(o);
    readFlags(o);
    readTransform(o);
    readOverrides(o);
    readComponents(o);
    readChildren(o);
    // The blueprint is a member of a local, which a plain return would copy, with its whole tree
    // of children.
    return std::move(o.blueprint);
}

// An object made from a template starts as a copy of the template's whole tree.
void ObjectParser::startFromTemplate(Reading& o) {
    if (!o.j.contains("template")) return;
    const Json& t = o.j["template"];
    // Taken early only so that template errors can name the object; readName does the real check
    // later.
    if (o.j.contains("name") && o.j["name"].is_string()) o.label = o.j["name"].get<std::string>();
    if (!t.is_string()) throw fail(o.label, "template", "expected a template name");
    const std::string& name = t.get_ref<const std::string&>();
    if (content_.templatesInProgress_.count(name))
        throw fail(o.label, "template", "template '" + name + "' contains itself");
    o.base = content_.findTemplate(name);
    if (!o.base) throw fail(o.label, "template", "no template named '" + name + "'");
    o.blueprint = o.base->root;
    // Names in the template's own settings keep resolving inside the template.
    std::vector<std::pair<ObjectSpec*, int>> stack{{&o.blueprint, 0}};
    while (!stack.empty()) {
        // Copied out, not referenced, because pop_back destroys the entry.
        auto [s, depth] = stack.back();
        stack.pop_back();
        for (ComponentSpec& c : s->components)
            for (SettingLayer& layer : c.layers)
                if (layer.scopeUp < 0) {
                    layer.scopeUp = depth;
                    // The pointer was made for the place where the template was read, and would
                    // mislead if taken as a place within this object.
                    layer.source.clear();
                }
        for (ObjectSpec& child : s->children) stack.push_back({&child, depth + 1});
    }
}

// Without a name of its own, an instance keeps the name of its template's root. Errors here use
// the object's place, as the name is what is in doubt.
void ObjectParser::readName(Reading& o) {
    if (o.j.contains("name")) {
        if (!o.j["name"].is_string() || o.j["name"].get_ref<const std::string&>().empty())
            throw fail(o.place.where, "name", "expected a non-empty text");
        o.blueprint.name = o.j["name"].get<std::string>();
    } else if (!o.base) {
        throw fail(o.place.where, "name", "every object needs a name");
    }
    o.label = o.blueprint.name;
}

// An unknown key is an error, so a misspelt one such as "postion" stops the load instead of
// leaving the default in force unnoticed.
void ObjectParser::checkKeys(const Reading& o) const {
    static const std::set<std::string, std::less<>> known{"name", "tag", "active", "position", "rotation", "scale",
                                                          "keepAcrossScenes", "components", "children",
                                                          "template", "settings"};
    for (const auto& [key, value] : o.j.items())
        if (!known.count(key)) throw fail(o.label, key, "unknown key");
}

void ObjectParser::readFlags(Reading& o) {
    readKey(o, "tag", o.blueprint.tag, [&](const Json& v) {
        if (!v.is_string()) throw fail(o.label, "tag", "expected a text");
        return v.get<std::string>();
    });
    readKey(o, "active", o.blueprint.active, [&](const Json& v) {
        if (!v.is_boolean()) throw fail(o.label, "active", "expected true or false");
        return v.get<bool>();
    });
    readKey(o, "keepAcrossScenes", o.blueprint.keepAcrossScenes, [&](const Json& v) {
        if (!v.is_boolean()) throw fail(o.label, "keepAcrossScenes", "expected true or false");
        return v.get<bool>();
    });
}

// Positions and scales may leave out z; rotations and scales may be one number.
void ObjectParser::readTransform(Reading& o) {
    readKey(o, "position", o.blueprint.position, [&](const Json&) {
        auto v = numberList(o, "position", 2, 3);
        return Vec3{v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
    });
    readKey(o, "rotation", o.blueprint.rotation, [&](const Json& r) {
        if (r.is_number()) return Vec3{0, 0, r.get<float>()};
        auto v = numberList(o, "rotation", 3, 3);
        return Vec3{v[0], v[1], v[2]};
    });
    readKey(o, "scale", o.blueprint.scale, [&](const Json& s) {
        if (s.is_number()) return Vec3{s.get<float>(), s.get<float>(), 1};
        auto v = numberList(o, "scale", 2, 3);
        return Vec3{v[0], v[1], v.size() > 2 ? v[2] : 1.0f};
    });
}

// An instance's "settings" add a layer to the first component of each named type in the
// template's root.
void ObjectParser::readOverrides(Reading& o) {
    if (!o.j.contains("settings")) return;
    const Json& overrides = o.j["settings"];
    if (!o.base) throw fail(o.label, "settings", "only an object made from a template overrides settings");
    if (!overrides.is_object()) throw fail(o.label, "settings", "expected an object of component types");
    const std::string settingsPointer = o.place.pointer + "/settings";
    if (overrides.empty()) noteRestated(o, "settings", settingsPointer);
    for (const auto& [typeName, values] : overrides.items()) {
        // Only the first component of the type gets the layer, even if the template's root has
        // several.
        auto it = std::find_if(o.blueprint.components.begin(), o.blueprint.components.end(),
                               [&](const ComponentSpec& c) { return c.type->name == typeName; });
        if (it == o.blueprint.components.end())
            throw fail(o.label, "settings." + typeName, "template '" + o.base->name + "' has no " + typeName);
        if (!values.is_object()) throw fail(o.label, "settings." + typeName, "expected an object of settings");
        const std::string pointer = settingsPointer + "/" + pointerToken(typeName);
        if (values.empty()) noteRestated(o, "settings." + typeName, pointer);
        // The new layer goes after the template's own. Its -1 marks it as written in this object,
        // in contrast to the copied layers, which startFromTemplate has numbered from 0 up.
        it->layers.push_back(SettingLayer{values, -1, pointer});
    }
}

void ObjectParser::readComponents(Reading& o) {
    if (!o.j.contains("components")) return;
    const Json& list = o.j["components"];
    if (!list.is_array()) throw fail(o.label, "components", "expected a list");
    // Components are appended to those of the template, so an empty list removes nothing and
    // counts as a restated default.
    if (list.empty()) noteRestated(o, "components", o.place.pointer + "/components");
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string key = "components[" + std::to_string(i) + "]";
        const Json& c = list[i];
        // The presence test has to come before c["type"]: looking up a missing key in a const Json
        // is undefined behaviour.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw fail(o.label, key, "expected an object with a \"type\"");
        const std::string& typeName = c["type"].get_ref<const std::string&>();
        const Description* type = content_.registry().find(typeName);
        if (!type) throw fail(o.label, key + ".type", "unknown component or behaviour '" + typeName + "'");
        // What is left without "type" is the component's settings, kept unchecked as its first
        // layer.
        Json values = c;
        values.erase("type");
        const std::string pointer = o.place.pointer + "/components/" + std::to_string(i);
        o.blueprint.components.push_back(ComponentSpec{type, {SettingLayer{std::move(values), -1, pointer}}});
    }
}

void ObjectParser::readChildren(Reading& o) {
    if (!o.j.contains("children")) return;
    const Json& list = o.j["children"];
    if (!list.is_array()) throw fail(o.label, "children", "expected a list");
    if (list.empty()) noteRestated(o, "children", o.place.pointer + "/children");
    // Reading children calls this again for each level: a limit far beyond any real scene
    // keeps a file nested without end from running the stack out.
    if (!list.empty() && depth_ >= kMaxNesting)
        throw fail(o.label, "children", "objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
    const std::string path = o.path();
    ++depth_;
    for (size_t i = 0; i < list.size(); ++i) {
        // The index counts the list in the file, not blueprint.children: after two children copied
        // from a template, "/children/0" is the blueprint's third child. The place must outlive
        // the call to parse, because the child's Reading refers to it.
        const ObjectPlace place{o.label + "/children[" + std::to_string(i) + "]",
                                o.place.pointer + "/children/" + std::to_string(i), path};
        o.blueprint.children.push_back(parse(list[i], place));
    }
    --depth_;
}

template <class V, class Read>
void ObjectParser::readKey(Reading& o, const char* key, V& field, Read read) {
    if (!o.j.contains(key)) return;
    // The old value is the template's when there is one, else the default of ObjectSpec. A
    // template tagged "enemy" whose instance says "enemy" again is therefore noted.
    const V before = field;
    field = read(o.j[key]);
    if (field == before) noteRestated(o, key, o.place.pointer + "/" + key);
}

std::vector<float> ObjectParser::numberList(const Reading& o, const std::string& key, size_t minCount,
                                            size_t maxCount) const {
    // Needs the key to be present; readKey has checked that before it runs the lambdas that call
    // this.
    const Json& v = o.j[key];
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        throw fail(o.label, key, "expected a list of " + std::to_string(minCount) + " to " +
                                     std::to_string(maxCount) + " numbers");
    std::vector<float> out;
    for (const Json& n : v) {
        // A text that begins with the mark stands for a number; the message shows what follows the
        // mark.
        if (n.is_string() && n.get_ref<const std::string&>().starts_with(kNumberOverflowMark))
            throw fail(o.label, key, "the number " + n.get<std::string>().substr(kNumberOverflowMark.size()) + " is out of range");
        if (!n.is_number()) throw fail(o.label, key, "expected numbers, found " + describeJsonType(n));
        const float value = n.get<float>();
        // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the
        // conversion can yield infinity.
        if (!std::isfinite(value)) throw fail(o.label, key, "expected numbers within a 32-bit float's range");
        out.push_back(value);
    }
    return out;
}

// Needs the name to be set, since path() ends in it. The pointer has the form that removeMembers
// takes.
void ObjectParser::noteRestated(const Reading& o, const std::string& key, const std::string& pointer) {
    reading_.restated.push_back(RestatedDefault{reading_.file, o.path(), key, pointer});
}

LoadError ObjectParser::fail(const std::string& objectName, const std::string& key, const std::string& why) const {
    return LoadError(reading_.fileName + ": object '" + objectName + "': key '" + key + "': " + why);
}

}  // namespace hop
