#pragma once
// A behaviour's named operation as its description holds it, and the arguments of one call.
//
// A delayed call keeps its arguments in a fixed-size record, so scheduling one does not
// allocate: together they take at most kCallArgumentBytes, and each is a small plain value (a number,
// a flag, an enum, an ObjectRef, a vector or colour) or text. Text is kept as a view until
// the call runs, so it must be text that outlives the call: a literal or a constant. A
// std::string argument does not compile (it would be a temporary, or could change before the
// call runs); an operation may still take std::string or const std::string& parameters, and
// gets its own copy of the text when it runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace hop {

class Behaviour;

/// The most bytes the arguments of one call may take: a number and a text, say. With the
/// number of its operation, that is half a cache line.
inline constexpr std::size_t kCallArgumentBytes = 24;

/// The arguments of one call, laid out side by side (see call_arguments::Layout).
struct CallArguments {
    alignas(8) unsigned char bytes[kCallArgumentBytes] = {};
};

/// Scheduling or invoking a member that the behaviour's description does not list: a mistake
/// in the code, never in the content, so it stops the run where it happened.
struct UndescribedOperation : std::logic_error {
    using std::logic_error::logic_error;
};

namespace call_arguments {

template <class P>
inline constexpr bool isText =
    std::is_same_v<std::remove_cvref_t<P>, std::string> || std::is_same_v<std::remove_cvref_t<P>, std::string_view>;

/// What a parameter's argument is kept as until the call runs.
template <class P>
using Kept = std::conditional_t<isText<P>, std::string_view, std::remove_cvref_t<P>>;

/// Whether an operation may take a parameter of type P.
template <class P>
inline constexpr bool keepable = std::is_trivially_copyable_v<Kept<P>> && std::is_default_constructible_v<Kept<P>> &&
                                 !std::is_pointer_v<Kept<P>> && alignof(Kept<P>) <= alignof(CallArguments) &&
                                 (!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>);

/// Where each argument starts, and how many bytes they take together. The widest-aligned go
/// first, so no byte is lost to padding.
template <class... K>
struct Layout {
    static constexpr auto compute() {
        std::array<std::size_t, sizeof...(K)> offsets{};
        std::size_t at = 0;
        if constexpr (sizeof...(K) > 0) {
            constexpr std::size_t sizes[] = {sizeof(K)...};
            constexpr std::size_t alignments[] = {alignof(K)...};
            for (std::size_t alignment = alignof(CallArguments); alignment > 0; alignment /= 2)
                for (std::size_t i = 0; i < sizeof...(K); ++i)
                    if (alignments[i] == alignment) offsets[i] = at, at += sizes[i];
        }
        return std::pair{offsets, at};
    }
    static constexpr std::array<std::size_t, sizeof...(K)> offsets = compute().first;
    static constexpr std::size_t size = compute().second;
};

/// Checks, at compile time, that an operation with parameters P... can be called later.
template <class... P>
constexpr void checkParameters() {
    static_assert((keepable<P> && ...),
                  "an operation's parameters must be small plain values (numbers, flags, enums, ObjectRef, "
                  "vectors) or text, taken by value or const reference; pass an ObjectRef, not a pointer");
    static_assert(Layout<Kept<P>...>::size <= kCallArgumentBytes,
                  "an operation's arguments must fit in kCallArgumentBytes (see platform/Operation.h)");
}

template <class K, class A>
void store(unsigned char* at, A&& argument) {
    if constexpr (std::is_same_v<K, std::string_view>) {
        static_assert(!std::is_same_v<std::remove_cvref_t<A>, std::string>,
                      "text is kept as a view until the call runs: pass a literal or a constant "
                      "(std::string_view or const char*), not a std::string");
        const std::string_view text(std::forward<A>(argument));
        std::memcpy(at, &text, sizeof text);
    } else {
        const K value = std::forward<A>(argument);
        std::memcpy(at, &value, sizeof value);
    }
}

template <class K>
K read(const unsigned char* at) {
    K value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

/// The kept argument as the parameter takes it: text becomes the operation's own string.
template <class P, class K>
decltype(auto) toParameter(K kept) {
    if constexpr (std::is_same_v<std::remove_cvref_t<P>, std::string>)
        return std::string(kept);
    else
        return kept;
}

/// Lays out one argument for each of the parameters P..., converted the way a call converts them.
template <class... P, class... A>
CallArguments pack(A&&... arguments) {
    static_assert(sizeof...(P) == sizeof...(A), "pass one argument for each of the operation's parameters");
    checkParameters<P...>();
    CallArguments out;
    using L = Layout<Kept<P>...>;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (store<Kept<P>>(out.bytes + L::offsets[I], std::forward<A>(arguments)), ...);
    }(std::index_sequence_for<P...>{});
    return out;
}

/// One address per parameter list: two members convert into each other only when they share it.
template <class Signature>
inline const char signatureKey = 0;

}  // namespace call_arguments

/// A member function as bytes: large enough for a member of any behaviour.
struct OperationMember {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
};

/// One named operation of a behaviour type.
struct OperationInfo {
    std::string name;
    /// The types of its parameters, as `--describe` names them; empty when it takes none.
    std::vector<std::string> argumentTypes;
    /// The parameter list (call_arguments::signatureKey), which `member` and `run` agree on.
    const void* signature = nullptr;
    /// The member, converted to a member of the behaviour base; only ever called on the described type.
    OperationMember member;
    /// Reads the arguments as the parameter list lays them out and calls the member.
    void (*run)(const OperationInfo& self, Behaviour& behaviour, const CallArguments& arguments) = nullptr;
    /// The engine's delayed calls name an operation by a small number of their own, kept here
    /// the first time they schedule it: which scheduler gave it (0 for none yet, otherwise as
    /// that scheduler writes it), and the number.
    mutable uint64_t scheduledBy = 0;
    mutable uint32_t scheduledAs = 0;

    bool takesArguments() const { return !argumentTypes.empty(); }
    /// Calls the operation on a behaviour of the described type with arguments laid out for
    /// its parameters (call_arguments::pack); an operation without parameters ignores them.
    void call(Behaviour& behaviour, const CallArguments& arguments = {}) const { run(*this, behaviour, arguments); }

    /// Whether this is the operation of `candidate` (a member converted to the behaviour base).
    template <class... P>
    bool is(void (Behaviour::*candidate)(P...)) const {
        if (signature != &call_arguments::signatureKey<void(P...)>) return false;
        void (Behaviour::*mine)(P...);
        std::memcpy(&mine, member.bytes, sizeof mine);
        return mine == candidate;
    }
};

}  // namespace hop
