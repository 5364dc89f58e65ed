#pragma once
#include <string_view>

namespace hop {

/// Key state by the platform's key names ("space", "a", "escape", ...). The Android back key
/// and a game controller's Back button arrive as "escape".
class Keyboard {
public:
    virtual ~Keyboard() = default;
    /// True only in the frame in which the key went down.
    virtual bool wentDown(std::string_view key) const = 0;
    /// True in every frame while the key is held, including the one it went down in.
    virtual bool held(std::string_view key) const = 0;
};

}  // namespace hop
