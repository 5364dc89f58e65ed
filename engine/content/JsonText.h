#pragma once
// JSON as the content files spell it: naming a value's kind in messages, and taking keys out
// of a file's text without touching any other character of it.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

/// "an object", "a list", "a text", "true or false", "null" or "a number".
std::string describeJsonType(const nlohmann::json& j);

/// A pointer that names no key of an object in the text, or text that is not JSON.
struct JsonTextError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// `text` without the object members that `pointers` name (JSON pointers, "/objects/0/tag").
/// Everything else stays as written (layout, key order, how numbers are spelt): a member goes
/// with the comma and the spacing that led to the next member, or, when it was the last one,
/// with those that followed the member before it; an object left empty closes up to "{}".
/// Throws JsonTextError.
std::string removeMembers(std::string_view text, const std::vector<std::string>& pointers);

}  // namespace hop
