#pragma once
// The list of every component type that scene data may name. Each behaviour folder has one
// registry file that adds its types; the app wires the folders together.
//
// Adding a type reads only its name and its shared state; the rest of its description (its
// settings, operations and the rest) is read the first time it is looked up. Look-ups are
// not safe from two threads at once.

#include "platform/Describe.h"

#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

namespace hop {

class Registry {
public:
    template <class T>
    void add() {
        auto d = std::make_unique<Description>();
        Describe<T> builder(*d, DescribePass::NameAndShared);
        T::describe(builder);
        insert(std::type_index(typeid(T)), std::move(d), &describeRest<T>);
    }

    /// The whole description of a type by its name in scene data; null when none.
    const Description* find(std::string_view name) const;
    const Description* find(std::type_index type) const;
    template <class T>
    const Description* find() const { return find(std::type_index(typeid(T))); }

    /// All descriptions, whole, sorted by name.
    std::vector<const Description*> all() const;
    /// Puts every class-level shared variable back to its application-start value.
    void resetShared() const;

private:
    using DescribeRest = void (*)(Description&);
    struct Entry {
        std::type_index type;
        std::unique_ptr<Description> description;
        DescribeRest describeRest;  // null once done
    };

    template <class T>
    static void describeRest(Description& d) {
        Describe<T> builder(d, DescribePass::Rest);
        T::describe(builder);
    }

    void insert(std::type_index type, std::unique_ptr<Description> d, DescribeRest rest);
    const Description* whole(Entry& entry) const;
    mutable std::vector<Entry> entries_;
};

}  // namespace hop
