/*
 * Removes chosen members from JSON text by cutting character ranges, and words a JSON value's type
 * for messages. Scanner builds a tree of Node and Member records that holds offsets into the text
 * rather than parsed values. removeMembers resolves each pointer against that tree, flags the
 * members to drop object by object, turns runs of flagged members into cuts and erases those from
 * a copy of the text. The offsets fit only the text that was scanned, so all cuts are worked out
 * before the first character is erased.
 */
#include "engine/content/JsonText.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace hop {

// Numbers are the fall-through after the other tests, so 3 and 2.5 both read as "a number".
std::string describeJsonType(const nlohmann::json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "a list";
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_null()) return "null";
    return "a number";
}

namespace {

// Where each value of the text starts and ends, and where each member's key starts.
struct Node;
// Member and Node contain each other, so the value is held by pointer. That also keeps a Node at
// one address while the vectors around it grow, which lets removeMembers use the address as a map
// key.
struct Member {
    std::string key;
    size_t keyStart = 0;
    std::unique_ptr<Node> value;
};
struct Node {
    size_t start = 0, end = 0;  // [start, end) of the value's text
    bool isObject = false;
    std::vector<Member> members;                // an object's
    std::vector<std::unique_ptr<Node>> items;   // a list's
};

// Recursive descent over the text with one shared cursor, at_. Each reading method starts with at_
// on the first character of its construct and leaves it just past the last one; value() relies on
// this when it takes at_ as the node's end.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::unique_ptr<Node> document() {
        auto root = value();
        skipSpace();
        if (at_ != text_.size()) fail("text after the end of the document");
        return root;
    }

private:
    std::unique_ptr<Node> value() {
        skipSpace();
        if (at_ >= text_.size()) fail("the text ends inside a value");
        auto node = std::make_unique<Node>();
        node->start = at_;
        const char c = text_[at_];
        if (c == '{') object(*node);
        else if (c == '[') list(*node);
        else if (c == '"') string();
        else scalar();
        node->end = at_;
        return node;
    }

    void object(Node& node) {
        node.isObject = true;
        ++at_;
        skipSpace();
        if (peek() == '}') {
            ++at_;
            return;
        }
        for (;;) {
            skipSpace();
            Member m;
            m.keyStart = at_;
            if (peek() != '"') fail("expected a key");
            string();
            m.key = nlohmann::json::parse(text_.substr(m.keyStart, at_ - m.keyStart)).get<std::string>();
            skipSpace();
            if (peek() != ':') fail("expected ':'");
            ++at_;
            m.value = value();
            node.members.push_back(std::move(m));
            skipSpace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != '}') fail("expected ',' or '}'");
            ++at_;
            return;
        }
    }

    void list(Node& node) {
        ++at_;
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return;
        }
        for (;;) {
            node.items.push_back(value());
            skipSpace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() != ']') fail("expected ',' or ']'");
            ++at_;
            return;
        }
    }

    void string() {
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] == '\\') ++at_;
            else if (text_[at_] == '"') {
                ++at_;
                return;
            }
        }
        fail("the text ends inside a string");
    }

    void scalar() {
        const size_t from = at_;
        while (at_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[at_]) == std::string_view::npos) ++at_;
        // An empty run means a delimiter stands where a value belongs: in "[1,]" the scan after
        // the comma stops at once on ']' and ends here.
        if (at_ == from) fail("expected a value");
    }

    void skipSpace() {
        while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
    }
    // The '\0' at the end of the text matches none of the expected characters, so a text that
    // breaks off inside an object or list ends in fail() without reading past the end.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    [[noreturn]] void fail(const std::string& why) const {
        throw JsonTextError("not JSON at character " + std::to_string(at_) + ": " + why);
    }

    std::string_view text_;
    size_t at_ = 0;
};

// Splits on '/' and decodes each token in one pass: "/a~1b/0" gives "a/b" and "0". The loop runs
// one step past the last character to push the final token. Decoding pair by pair turns "~01" into
// "~1", not "/".
std::vector<std::string> pointerTokens(const std::string& pointer) {
    if (pointer.empty() || pointer[0] != '/') throw JsonTextError("'" + pointer + "' is not a JSON pointer");
    std::vector<std::string> tokens;
    std::string token;
    for (size_t i = 1; i <= pointer.size(); ++i) {
        if (i == pointer.size() || pointer[i] == '/') {
            tokens.push_back(token);
            token.clear();
        } else if (pointer[i] == '~' && i + 1 < pointer.size() && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
            token += pointer[++i] == '0' ? '~' : '/';
        } else {
            token += pointer[i];
        }
    }
    return tokens;
}

// The object that holds the member `pointer` names.
const Node& parentObject(const Node& root, const std::vector<std::string>& tokens, const std::string& pointer) {
    const Node* node = &root;
    for (size_t t = 0; t + 1 < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        const Node* next = nullptr;
        // A scalar has neither members nor items, so a pointer that tries to step into one finds
        // nothing and throws below.
        if (node->isObject) {
            // The loop does not stop at the first match: among duplicate keys the last one is
            // followed.
            for (const Member& m : node->members)
                if (m.key == token) next = m.value.get();
        } else if (!token.empty() && std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
            const size_t index = std::stoul(token);
            if (index < node->items.size()) next = node->items[index].get();
        }
        if (!next) throw JsonTextError("'" + pointer + "' names nothing in the text");
        node = next;
    }
    if (!node->isObject) throw JsonTextError("'" + pointer + "' does not name a key of an object");
    return *node;
}

struct Cut {
    size_t from, to;
};

// The cuts that take the flagged members out of one object.
void cutsFor(const Node& object, const std::vector<bool>& removed, std::vector<Cut>& cuts) {
    const std::vector<Member>& m = object.members;
    // Handled apart because a run covering the whole object has neither a next member to cut up to
    // nor a previous one to cut from. Both braces stay.
    if (std::all_of(removed.begin(), removed.end(), [](bool r) { return r; })) {
        cuts.push_back({object.start + 1, object.end - 1});
        return;
    }
    for (size_t a = 0; a < m.size();) {
        if (!removed[a]) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b + 1 < m.size() && removed[b + 1]) ++b;
        // In {"a": 1, "b": 2, "c": 3}, removing b cuts [9, 17), from its key to c's key. Removing
        // c cuts [15, 23), from the end of b's value to the end of its own, which takes the comma
        // before it. Here a is at least 1, since a run from 0 to the last member was handled
        // above.
        if (b + 1 < m.size()) cuts.push_back({m[a].keyStart, m[b + 1].keyStart});
        else cuts.push_back({m[a - 1].value->end, m[b].value->end});
        a = b + 1;
    }
}

}  // namespace

std::string removeMembers(std::string_view text, const std::vector<std::string>& pointers) {
    const std::unique_ptr<Node> root = Scanner(text).document();

    // A member inside another member that goes anyway needs no cut of its own.
    std::vector<std::string> kept;
    // The '/' test after the common prefix keeps "/ab" from counting as inside "/a". A pointer
    // given twice stays twice and just sets the same flags again.
    for (const std::string& p : pointers) {
        const bool insideAnother = std::any_of(pointers.begin(), pointers.end(), [&](const std::string& other) {
            return p.size() > other.size() && p.compare(0, other.size(), other) == 0 && p[other.size()] == '/';
        });
        if (!insideAnother) kept.push_back(p);
    }

    std::map<const Node*, std::vector<bool>> removedByObject;
    for (const std::string& p : kept) {
        const std::vector<std::string> tokens = pointerTokens(p);
        const Node& object = parentObject(*root, tokens, p);
        std::vector<bool>& removed = removedByObject[&object];
        removed.resize(object.members.size());
        bool found = false;
        // Duplicate keys are all flagged, so no second copy of the member stays behind.
        for (size_t i = 0; i < object.members.size(); ++i)
            if (object.members[i].key == tokens.back()) removed[i] = found = true;
        if (!found) throw JsonTextError("'" + p + "' names no key in the text");
    }

    std::vector<Cut> cuts;
    for (const auto& [object, removed] : removedByObject) cutsFor(*object, removed, cuts);
    // The map is ordered by node address, not by place in the text. Erasing from the highest
    // offset down leaves the offsets of the remaining cuts valid.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.from > b.from; });
    std::string out(text);
    for (const Cut& c : cuts) out.erase(c.from, c.to - c.from);
    return out;
}

}  // namespace hop
