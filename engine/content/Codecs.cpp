// Reading and writing setting values. Numbers are strict: a whole number where a float is
// expected is fine, a string or a boolean never is.

#include "platform/Describe.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace hop {

namespace {
// A number too large for any type reaches the settings as a marked text (see readJson), so
// the message can name the object and the key it stands at.
void refuseOverflow(const Json& j) {
    if (j.is_string() && j.get_ref<const std::string&>().starts_with(kNumberOverflowMark))
        throw SettingError("the number " + j.get_ref<const std::string&>().substr(kNumberOverflowMark.size()) +
                           " is out of range");
}

// The overflow check has to come first: a marked number is a string by now, and the type check
// would report it as the wrong kind of value instead of out of range.
float number(const Json& j, const char* what) {
    refuseOverflow(j);
    if (!j.is_number()) throw SettingError(std::string("expected ") + what);
    // Read as a double so that the two range failures get different messages: 1e39 is finite here
    // but has no finite float, so it passes the first check and fails the second.
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw SettingError(std::string("expected a finite ") + what);
    // Settings are 32-bit floats: a number beyond their range would turn into infinity.
    if (!std::isfinite(static_cast<float>(v)))
        throw SettingError(std::string("expected ") + what + " within a 32-bit float's range");
    return static_cast<float>(v);
}

// The reference points into `j`, so it is good only as long as `j` lives unchanged; the loaders
// below copy what they keep.
const std::string& text(const Json& j, const char* what) {
    if (!j.is_string()) throw SettingError(std::string("expected ") + what);
    return j.get_ref<const std::string&>();
}

// Up to four numbers read in place: settings are applied to every object made from a
// template, so reading them allocates nothing.
struct Numbers {
    // Four is the most numbers() may be asked for, as it stores without a bounds check of its own.
    // Values not written stay 0.
    std::array<float, 4> values{};
    size_t count = 0;
    float operator[](size_t i) const { return values[i]; }
    size_t size() const { return count; }
};

// Vectors are written [x, y] or [x, y, z]; a missing z is 0 for positions.
Numbers numbers(const Json& j, size_t minCount, size_t maxCount, const char* what) {
    // This check bounds the loop below, so `maxCount` must not exceed the four places in Numbers.
    // With limits 2 and 3, [5, 7] gives count 2, and the caller tells from size() that the third
    // was left out.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) throw SettingError(std::string("expected ") + what);
    Numbers out;
    for (const Json& item : j) out.values[out.count++] = number(item, what);
    return out;
}
}  // namespace

// Like each loadValue here, this writes `out` only once the checks have passed, so a refused value
// leaves the setting as it was.
void loadValue(bool& out, const Json& j, LoadContext&) {
    if (!j.is_boolean()) throw SettingError("expected true or false");
    out = j.get<bool>();
}

void loadValue(int32_t& out, const Json& j, LoadContext&) {
    refuseOverflow(j);
    // Goes by how the number is stored, not by its value: 3 is accepted, while 3.0 is held as a
    // floating-point number and refused.
    if (!j.is_number_integer()) throw SettingError("expected a whole number");
    const auto v = j.get<int64_t>();
    // Unsigned values are compared unsigned, because one above the 64-bit signed range wraps when
    // read into `v`: 18446744073709551615 becomes -1, which the signed check below would let
    // through.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
        throw SettingError("expected a 32-bit whole number");
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw SettingError("expected a 32-bit whole number");
    out = static_cast<int32_t>(v);
}

void loadValue(float& out, const Json& j, LoadContext&) { out = number(j, "a number"); }

void loadValue(std::string& out, const Json& j, LoadContext&) { out = text(j, "a text"); }

void loadValue(Vec2& out, const Json& j, LoadContext&) {
    auto v = numbers(j, 2, 2, "[x, y]");
    out = {v[0], v[1]};
}

void loadValue(Vec3& out, const Json& j, LoadContext&) {
    auto v = numbers(j, 2, 3, "[x, y] or [x, y, z]");
    out = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
}

void loadValue(Color& out, const Json& j, LoadContext&) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string& s = j.get_ref<const std::string&>();
        // The size test comes first so that begin() + 1 is not formed on an empty text. The cast
        // is needed because isxdigit is undefined for negative char values.
        const bool hexDigits = s.size() > 1 && std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' || !hexDigits)
            throw SettingError("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        // Reads two hex digits at `at` and scales 0 to 255 down to 0 to 1: "80" is 128, so about
        // 0.502. The check above has ensured that the digits are there, so stoi has nothing to
        // throw about.
        auto channel = [&](size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    // Array channels are taken as they stand, with no division by 255 and no clamping; a missing
    // alpha is 1, as in the short hex form.
    auto v = numbers(j, 3, 4, "a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    out = {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
}

void loadValue(SceneName& out, const Json& j, LoadContext& context) {
    const std::string& name = text(j, "a scene name");
    // An empty name gets no exemption here, unlike for sprites and sounds: it has to pass
    // hasScene() as any other name does.
    if (!context.hasScene(name)) throw SettingError("no scene named '" + name + "'");
    out.name = name;
}

void loadValue(TemplateRef& out, const Json& j, LoadContext& context) {
    if (j.is_null()) {
        out = {};
        return;
    }
    const std::string& name = text(j, "a template name");
    const Template* found = context.findTemplate(name);
    if (!found) throw SettingError("no template named '" + name + "'");
    // Both the name and the template found are kept; dumpValue writes the name alone.
    out.name = name;
    out.resolved = found;
}

void loadValue(SpriteRef& out, const Json& j, LoadContext& context) {
    const std::string& name = text(j, "a sprite name");
    // An empty name means no sprite and skips the lookup. Null is no substitute for it, since
    // text() accepts only strings.
    if (!name.empty() && !context.hasSprite(name)) throw SettingError("no sprite named '" + name + "'");
    out.name = name;
}

void loadValue(SoundRef& out, const Json& j, LoadContext& context) {
    const std::string& name = text(j, "a sound name");
    if (!name.empty() && !context.hasSound(name)) throw SettingError("no sound named '" + name + "'");
    out.name = name;
}

void loadValue(ObjectRef& out, const Json& j, LoadContext& context) {
    if (j.is_null()) {
        out = {};
        return;
    }
    const std::string& name = text(j, "an object name");
    // The name is looked up as the setting is read, so the context must be able to find the object
    // by then, whichever of the two stands first in the file.
    SceneObject* found = context.findObject(name);
    if (!found) throw SettingError("no object named '" + name + "' in this file");
    out = ObjectRef(found);
}

void loadValue(OperationBinding& out, const Json& j, LoadContext& context) {
    if (j.is_null()) {
        out = {};
        return;
    }
    // Exactly these three keys: the size test also refuses an extra one, so a stray key is
    // reported rather than ignored.
    if (!j.is_object() || !j.contains("object") || !j.contains("behaviour") || !j.contains("operation") || j.size() != 3)
        throw SettingError(R"(expected {"object": ..., "behaviour": ..., "operation": ...})");
    const std::string& objectName = text(j["object"], "an object name");
    const std::string& behaviourName = text(j["behaviour"], "a behaviour name");
    const std::string& operationName = text(j["operation"], "an operation name");
    SceneObject* target = context.findObject(objectName);
    if (!target) throw SettingError("no object named '" + objectName + "' in this file");
    const Component* behaviour = nullptr;
    // Looks through the components the target has at this moment, so a binding can be read only
    // after the behaviour it names has been added to its object.
    for (const auto& c : target->components())
        if (c->description().name == behaviourName) behaviour = c.get();
    if (!behaviour) throw SettingError("object '" + objectName + "' has no " + behaviourName);
    const OperationInfo* operation = behaviour->description().findOperation(operationName);
    if (!operation) throw SettingError(behaviourName + " has no operation '" + operationName + "'");
    if (operation->takesArguments())
        throw SettingError(behaviourName + "'s operation '" + operationName +
                           "' takes arguments; only an operation without arguments can be bound");
    // The behaviour and the operation are stored by name, not as the pointers found above; those
    // served to check the binding while the file is read.
    out.object = ObjectRef(target);
    out.behaviour = behaviourName;
    out.operation = operationName;
}

Json dumpValue(bool v) { return v; }
Json dumpValue(int32_t v) { return v; }
Json dumpValue(float v) { return v; }
Json dumpValue(const std::string& v) { return v; }
Json dumpValue(const Vec2& v) { return Json::array({v.x, v.y}); }
Json dumpValue(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
// A colour is written as four numbers whichever form it was read from: "#ff0000" comes back as [1,
// 0, 0, 1].
Json dumpValue(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
Json dumpValue(const SceneName& v) { return v.name; }
// An empty reference must become null, since loadValue looks up any text as a template name.
// Sprites and sounds can write "" because their loaders accept it.
Json dumpValue(const TemplateRef& v) { return v.name.empty() ? Json() : Json(v.name); }
Json dumpValue(const SpriteRef& v) { return v.name; }
Json dumpValue(const SoundRef& v) { return v.name; }
// A reference whose get() gives nothing is written as null, which loadValue reads as an empty
// reference.
Json dumpValue(const ObjectRef& v) {
    const SceneObject* o = v.get();
    return o ? Json(o->name()) : Json();
}
Json dumpValue(const OperationBinding& v) {
    if (v.empty()) return Json();
    return Json{{"object", dumpValue(v.object)}, {"behaviour", v.behaviour}, {"operation", v.operation}};
}

// The pointer only selects the overload and is not read, so a null pointer of the right type is
// enough to ask for a name.
std::string typeName(const bool*) { return "bool"; }
std::string typeName(const int32_t*) { return "int"; }
std::string typeName(const float*) { return "float"; }
std::string typeName(const std::string*) { return "text"; }
std::string typeName(const Vec2*) { return "vector2"; }
std::string typeName(const Vec3*) { return "vector3"; }
std::string typeName(const Color*) { return "colour"; }
std::string typeName(const SceneName*) { return "scene"; }
std::string typeName(const TemplateRef*) { return "template"; }
std::string typeName(const SpriteRef*) { return "sprite"; }
std::string typeName(const SoundRef*) { return "sound"; }
std::string typeName(const ObjectRef*) { return "object"; }
std::string typeName(const OperationBinding*) { return "operation binding"; }

// Null when there is no such setting. The result points into `settings`, so it should not be kept
// across a change to that list.
const SettingInfo* Description::findSetting(std::string_view settingName) const {
    for (const auto& s : settings)
        if (s.name == settingName) return &s;
    return nullptr;
}

Json Description::toJson() const {
    Json j;
    j["name"] = name;
    j["kind"] = isBehaviour ? "behaviour" : "component";
    if (!summary.empty()) j["summary"] = summary;
    if (isBehaviour) j["priority"] = priority;
    // A setting's default is its value in a new instance: what a file that leaves it out gets.
    const std::unique_ptr<Component> fresh = create ? create() : nullptr;
    // Set to an array up front so that a type without settings shows [] rather than null; `shared`
    // and `operations` do the same.
    j["settings"] = Json::array();
    // One instance serves all the defaults and is destroyed on return. A description without
    // `create` shows null for each default.
    for (const auto& s : settings)
        j["settings"].push_back({{"name", s.name}, {"type", s.type}, {"default", fresh ? s.dump(*fresh) : Json()}});
    j["shared"] = Json::array();
    for (const auto& s : shared) j["shared"].push_back({{"name", s.name}, {"type", s.type}});
    j["operations"] = Json::array();
    // The operations by name, or, where any takes arguments, each with the types of its own.
    const bool withArguments = std::any_of(operations.begin(), operations.end(),
                                           [](const OperationInfo& o) { return o.takesArguments(); });
    // One operation with arguments changes the form of the whole list: if only the second of two
    // takes any, the first is written as an object too, so a reader meets one form per type.
    for (const auto& o : operations)
        j["operations"].push_back(withArguments ? Json{{"name", o.name}, {"arguments", o.argumentTypes}} : Json(o.name));
    return j;
}

// Only the name has to be filled in at this point. `rest` is stored uncalled, and whole() runs it
// when the entry is first looked up.
void Registry::insert(std::type_index type, std::unique_ptr<Description> d, DescribeRest rest) {
    if (d->name.empty()) throw std::logic_error("a described type has no name");
    for (const Entry& e : entries_)
        if (e.description->name == d->name) throw std::logic_error("two types are registered as " + d->name);
    entries_.push_back({type, std::move(d), rest});
}

// Completes a description once: clearing describeRest keeps later lookups from running it again on
// the same description. This writes to the entry even though the lookups are const.
const Description* Registry::whole(Entry& entry) const {
    if (entry.describeRest) {
        entry.describeRest(*entry.description);
        entry.describeRest = nullptr;
    }
    // The description is held by its own unique_ptr, so this pointer stays good when entries_
    // grows and its entries move.
    return entry.description.get();
}

const Description* Registry::find(std::string_view name) const {
    // Names are compared before anything is completed, so a search fills in the matching entry and
    // leaves the others as they are.
    for (Entry& e : entries_)
        if (e.description->name == name) return whole(e);
    return nullptr;
}

const Description* Registry::find(std::type_index type) const {
    // Matches the exact type registered: asking with a derived or base type finds nothing unless
    // that type has an entry itself.
    for (Entry& e : entries_)
        if (e.type == type) return whole(e);
    return nullptr;
}

std::vector<const Description*> Registry::all() const {
    std::vector<const Description*> out;
    // Unlike find(), this completes every entry, so the first call pays for all the descriptions
    // not yet asked for.
    for (Entry& e : entries_) out.push_back(whole(e));
    // Sorted by name so that the order does not depend on the order of registration; insert()
    // refuses duplicates, so there are no ties.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

// Takes the descriptions as they stand, without whole(), so a reset does not complete entries that
// have not been looked up.
void Registry::resetShared() const {
    for (const Entry& e : entries_)
        for (const auto& s : e.description->shared) s.reset();
}

}  // namespace hop
