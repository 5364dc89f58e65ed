#pragma once
#include <string_view>

namespace hop {

/// The platform log. Lines are written as given: several game messages are quoted
/// word for word by tools and tests, so nothing is prefixed to them.
class Log {
public:
    virtual ~Log() = default;
    virtual void write(std::string_view line) = 0;
};

}  // namespace hop
