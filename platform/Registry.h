#pragma once
// The list of every component type that scene data may name. Each behaviour folder has one
// registry file that adds its types; the app wires the folders together.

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
        Describe<T> builder(*d);
        T::describe(builder);
        insert(std::type_index(typeid(T)), std::move(d));
    }

    /// The description of a type by its name in scene data; null when none.
    const Description* find(std::string_view name) const;
    const Description* find(std::type_index type) const;
    template <class T>
    const Description* find() const { return find(std::type_index(typeid(T))); }

    /// All descriptions, sorted by name.
    std::vector<const Description*> all() const;
    /// Puts every class-level shared variable back to its application-start value.
    void resetShared() const;

private:
    void insert(std::type_index type, std::unique_ptr<Description> d);
    std::vector<std::pair<std::type_index, std::unique_ptr<Description>>> entries_;
};

}  // namespace hop
