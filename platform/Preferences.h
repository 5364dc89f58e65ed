#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hop {

/// Persistent integer settings by text key (best score, music switches, ...).
class Preferences {
public:
    virtual ~Preferences() = default;
    /// The stored value, or 0 when the key was never written.
    virtual int32_t getInt(std::string_view key) const = 0;
    /// Stores the value and writes it through to disk before returning.
    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    /// Every stored key and value, sorted by key.
    virtual std::vector<std::pair<std::string, int32_t>> entries() const = 0;
};

}  // namespace hop
