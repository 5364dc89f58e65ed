#pragma once
// One description per component type: its name, settings, class-level shared state, named
// operations and execution priority. The scene loader, delayed calls, `--describe`, the state
// dump and the shared-state reset all read this single list.

#include "platform/Behaviour.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Operation.h"
#include "platform/Refs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hop {

using Json = nlohmann::json;

class Description;

/// What a setting's value may name while a file is loaded: the loader answers these.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual const Template* findTemplate(std::string_view name) = 0;
    virtual bool hasScene(std::string_view name) = 0;
    virtual bool hasSprite(std::string_view name) = 0;
    virtual bool hasSound(std::string_view name) = 0;
    /// An object of the file being loaded, by name; null when none. Throws SettingError when
    /// several objects share the name.
    virtual SceneObject* findObject(std::string_view name) = 0;
};

/// How the loader marks, as a text, a number too large for any type: the mark, then the number
/// as written.
inline constexpr std::string_view kNumberOverflowMark = "\x01number out of range: ";

/// A setting's value that does not fit its type or names nothing; the loader adds the file,
/// object and key.
struct SettingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reading, writing and naming the value types that settings and shared state may have.
void loadValue(bool& out, const Json& value, LoadContext& context);
void loadValue(int32_t& out, const Json& value, LoadContext& context);
void loadValue(float& out, const Json& value, LoadContext& context);
void loadValue(std::string& out, const Json& value, LoadContext& context);
void loadValue(Vec2& out, const Json& value, LoadContext& context);
void loadValue(Vec3& out, const Json& value, LoadContext& context);
void loadValue(Color& out, const Json& value, LoadContext& context);
void loadValue(SceneName& out, const Json& value, LoadContext& context);
void loadValue(TemplateRef& out, const Json& value, LoadContext& context);
void loadValue(SpriteRef& out, const Json& value, LoadContext& context);
void loadValue(SoundRef& out, const Json& value, LoadContext& context);
void loadValue(ObjectRef& out, const Json& value, LoadContext& context);
void loadValue(OperationBinding& out, const Json& value, LoadContext& context);

Json dumpValue(bool value);
Json dumpValue(int32_t value);
Json dumpValue(float value);
Json dumpValue(const std::string& value);
Json dumpValue(const Vec2& value);
Json dumpValue(const Vec3& value);
Json dumpValue(const Color& value);
Json dumpValue(const SceneName& value);
Json dumpValue(const TemplateRef& value);
Json dumpValue(const SpriteRef& value);
Json dumpValue(const SoundRef& value);
Json dumpValue(const ObjectRef& value);
Json dumpValue(const OperationBinding& value);

std::string typeName(const bool*);
std::string typeName(const int32_t*);
std::string typeName(const float*);
std::string typeName(const std::string*);
std::string typeName(const Vec2*);
std::string typeName(const Vec3*);
std::string typeName(const Color*);
std::string typeName(const SceneName*);
std::string typeName(const TemplateRef*);
std::string typeName(const SpriteRef*);
std::string typeName(const SoundRef*);
std::string typeName(const ObjectRef*);
std::string typeName(const OperationBinding*);

template <class V>
void loadValue(std::vector<V>& out, const Json& value, LoadContext& context) {
    if (!value.is_array()) throw SettingError("expected a list (" + typeName(&out) + ")");
    std::vector<V> items(value.size());
    for (size_t i = 0; i < value.size(); ++i) loadValue(items[i], value[i], context);
    out = std::move(items);
}
template <class V>
Json dumpValue(const std::vector<V>& values) {
    Json list = Json::array();
    for (const V& v : values) list.push_back(dumpValue(v));
    return list;
}
template <class V>
std::string typeName(const std::vector<V>*) {
    return "list of " + typeName(static_cast<const V*>(nullptr));
}

struct SettingInfo {
    std::string name;
    std::string type;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<Json(const Component&)> dump;
};

struct SharedInfo {
    std::string name;
    std::string type;
    std::function<Json()> dump;
    std::function<void()> reset;  // back to the value it had when the application started
};

class Description {
public:
    std::string name;
    std::string summary;
    bool isBehaviour = false;
    const void* typeKey = nullptr;  // &componentTypeKey<T> of the described type
    /// Lower runs first in the start and frame phases.
    int priority = 0;
    std::vector<SettingInfo> settings;
    std::vector<SharedInfo> shared;
    std::vector<OperationInfo> operations;
    std::unique_ptr<Component> (*create)() = nullptr;

    // Contact interest: which contacts the type's hooks need to hear of.
    /// The type has contact hooks (`onTriggerContact`, `onCollisionContact`) of its own.
    bool contactHooks = false;
    /// The hooks act on contacts with objects of any tag: the rule for hooks that declare none.
    bool reactsToAnyTag = true;
    /// Otherwise, the tags of the other object that they act on.
    std::vector<std::string> contactTags;

    const SettingInfo* findSetting(std::string_view settingName) const;
    /// The operation with this name, or null.
    const OperationInfo* findOperation(std::string_view operationName) const {
        for (const OperationInfo& o : operations)
            if (o.name == operationName) return &o;
        return nullptr;
    }
    /// The description as `--describe` prints it.
    Json toJson() const;
};

inline void Component::attach(SceneObject* object, const Description* description, Engine* engine) {
    object_ = object;
    engine_ = engine;
    description_ = description;
    typeKey_ = description->typeKey;
    behaviour_ = description->isBehaviour;
}

/// Whether behaviour type T has contact hooks of its own. A hook that a describe function
/// cannot name (overridden as private) counts as one, so that it never goes unheard.
template <class T>
constexpr bool hasContactHooks() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return false;
    } else {
        using Inherited = void (Behaviour::*)(const Contact&);
        bool trigger = true, collision = true;
        if constexpr (requires { &T::onTriggerContact; })
            trigger = !std::is_same_v<decltype(&T::onTriggerContact), Inherited>;
        if constexpr (requires { &T::onCollisionContact; })
            collision = !std::is_same_v<decltype(&T::onCollisionContact), Inherited>;
        return trigger || collision;
    }
}

/// The name `--describe` gives a parameter's type: the setting type names where there is one.
template <class P>
std::string argumentTypeName() {
    using K = std::remove_cvref_t<P>;
    if constexpr (call_arguments::isText<K>)
        return "text";
    else if constexpr (requires { typeName(static_cast<const K*>(nullptr)); })
        return typeName(static_cast<const K*>(nullptr));
    else if constexpr (std::is_enum_v<K>)
        return "enum";
    else if constexpr (std::is_integral_v<K>)
        return "integer";
    else
        return "number";
}

/// Calls an operation's member with the arguments laid out for the parameters P....
template <class... P>
void runOperation(const OperationInfo& op, Behaviour& behaviour, const CallArguments& arguments) {
    void (Behaviour::*member)(P...);
    std::memcpy(&member, op.member.bytes, sizeof member);
    using L = call_arguments::Layout<call_arguments::Kept<P>...>;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (behaviour.*member)(call_arguments::toParameter<P>(
            call_arguments::read<call_arguments::Kept<P>>(arguments.bytes + L::offsets[I]))...);
    }(std::index_sequence_for<P...>{});
    (void)arguments;
}

/// Fills a Description for component type T. Each type writes one `describe` function:
///
///     static void describe(Describe<AppManager>& d) {
///         d.name("AppManager").priority(-100)
///          .setting("firstStge", &AppManager::firstStge)
///          .shared("lfeCount", &AppManager::lfeCount)
///          .operation("SpnFrog", &AppManager::SpnFrog);
///     }
/// Which parts of a description a pass over a `describe` function fills. The registry reads
/// every type's name and shared state as a session starts, and the rest the first time the
/// type is looked up, so a session pays only for the types its scenes use.
enum class DescribePass {
    Whole,
    NameAndShared,
    Rest,
};

template <class T>
class Describe {
public:
    explicit Describe(Description& d, DescribePass pass = DescribePass::Whole) : d_(d), pass_(pass) {
        d_.isBehaviour = std::is_base_of_v<Behaviour, T>;
        d_.typeKey = &componentTypeKey<T>;
        d_.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        d_.contactHooks = hasContactHooks<T>();
    }

    Describe& name(std::string_view n) {
        if (pass_ != DescribePass::Rest) d_.name = n;
        return *this;
    }
    Describe& summary(std::string_view s) {
        if (rest()) d_.summary = s;
        return *this;
    }
    Describe& priority(int p) {
        if (rest()) d_.priority = p;
        return *this;
    }

    template <class V, class C>
    Describe& setting(std::string_view settingName, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the setting must be a field of the described type");
        if (!rest()) return *this;
        d_.settings.push_back(SettingInfo{
            std::string(settingName), typeName(static_cast<const V*>(nullptr)),
            [member](Component& c, const Json& j, LoadContext& ctx) {
                loadValue(static_cast<T&>(c).*member, j, ctx);
            },
            [member](const Component& c) { return dumpValue(static_cast<const T&>(c).*member); }});
        return *this;
    }

    /// A setting whose value is one of a few names, stored as an enum.
    template <class E, class C>
    Describe& choice(std::string_view settingName, E C::*member, std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_base_of_v<C, T>, "the setting must be a field of the described type");
        if (!rest()) return *this;
        std::string type = "one of";
        for (size_t i = 0; i < names.size(); ++i) type += (i ? ", " : " ") + names[i].first;
        d_.settings.push_back(SettingInfo{
            std::string(settingName), type,
            [member, names, type](Component& c, const Json& j, LoadContext&) {
                if (j.is_string())
                    for (const auto& [text, value] : names)
                        if (j.get<std::string>() == text) { static_cast<T&>(c).*member = value; return; }
                throw SettingError("expected " + type);
            },
            [member, names](const Component& c) {
                for (const auto& [text, value] : names)
                    if (static_cast<const T&>(c).*member == value) return Json(text);
                return Json();
            }});
        return *this;
    }

    /// A class-level variable. Its value when first described is its application-start value
    /// (describing it again, as each new registry does, keeps that first value).
    template <class V>
    Describe& shared(std::string_view variableName, V* variable) {
        if (pass_ == DescribePass::Rest) return *this;
        static std::map<V*, V> firstSeen;
        const V initial = firstSeen.try_emplace(variable, *variable).first->second;
        d_.shared.push_back(SharedInfo{std::string(variableName), typeName(static_cast<const V*>(nullptr)),
                                       [variable] { return dumpValue(*variable); },
                                       [variable, initial] { *variable = initial; }});
        return *this;
    }

    /// A named operation: a member without a result, whose parameters (if any) are small plain
    /// values or text (platform/Operation.h). Each member is named once.
    template <class C, class... P>
    Describe& operation(std::string_view operationName, void (C::*op)(P...)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Behaviour, T>,
                      "operations belong to behaviours");
        call_arguments::checkParameters<P...>();
        if (!rest()) return *this;
        const auto member = static_cast<void (Behaviour::*)(P...)>(op);
        for (const OperationInfo& o : d_.operations)
            if (o.is(member))
                throw std::logic_error(d_.name + ": one member described as both '" + o.name + "' and '" +
                                       std::string(operationName) + "'");
        OperationInfo info;
        info.name = std::string(operationName);
        info.argumentTypes = {argumentTypeName<P>()...};
        info.signature = &call_arguments::signatureKey<void(P...)>;
        static_assert(sizeof member <= sizeof info.member.bytes);
        std::memcpy(info.member.bytes, &member, sizeof member);
        info.run = &runOperation<P...>;
        d_.operations.push_back(std::move(info));
        return *this;
    }

    /// The tags of the other object that this behaviour's contact hooks act on. The physics
    /// makes no contact between two objects unless a behaviour of one of them reacts to the
    /// other's tag, so a hook hears only of the tags listed here (and of contacts that the
    /// other side's behaviours react to). Without it, a behaviour's hooks hear every contact.
    Describe& reactsToContactWith(std::vector<std::string> tags) {
        static_assert(hasContactHooks<T>(), "only a behaviour with contact hooks reacts to contacts");
        if (!rest()) return *this;
        d_.reactsToAnyTag = false;
        d_.contactTags.insert(d_.contactTags.end(), tags.begin(), tags.end());
        return *this;
    }
    /// For hooks that act on contacts with objects of every tag (the default for hooks).
    Describe& reactsToAnyContact() {
        static_assert(hasContactHooks<T>(), "only a behaviour with contact hooks reacts to contacts");
        if (!rest()) return *this;
        d_.reactsToAnyTag = true;
        d_.contactTags.clear();
        return *this;
    }

private:
    bool rest() const { return pass_ != DescribePass::NameAndShared; }

    Description& d_;
    DescribePass pass_;
};

// ----- Typed calls of a behaviour's own operations (declared in platform/Behaviour.h) -----

template <class... P>
const OperationInfo& Behaviour::describedOperation(void (Behaviour::*operation)(P...), const char* verb) const {
    for (const OperationInfo& o : description().operations)
        if (o.is(operation)) return o;
    undescribed(verb);
}

template <class B, class... P, class... A>
void Behaviour::schedule(void (B::*operation)(P...), float delaySeconds, A&&... arguments) {
    static_assert(std::is_base_of_v<Behaviour, B>, "a behaviour schedules its own operations");
    const OperationInfo& op = describedOperation(static_cast<void (Behaviour::*)(P...)>(operation), "schedules");
    engine().callScheduler().scheduleCall(*this, op, delaySeconds,
                                          call_arguments::pack<P...>(std::forward<A>(arguments)...));
}

template <class B, class... P, class... A>
void Behaviour::invoke(void (B::*operation)(P...), A&&... arguments) {
    static_assert(std::is_base_of_v<Behaviour, B>, "a behaviour invokes its own operations");
    const OperationInfo& op = describedOperation(static_cast<void (Behaviour::*)(P...)>(operation), "invokes");
    op.call(*this, call_arguments::pack<P...>(std::forward<A>(arguments)...));
}

}  // namespace hop
