/*
 * Reads timed input events from a text script and plays its key events into the keyboard state.
 * Each line holds a time, an event word and that event's arguments; the word is looked up in a
 * table that gives the kind of event and the shape of its arguments, which decides how the rest of
 * the line is checked. loadInputScript only fetches the text and hands it to parseInputScript,
 * which returns the events sorted by time. ScriptedKeys::apply then takes them one at a time and
 * keeps track of held keys between calls.
 */
#include "engine/headless/InputScript.h"

#include "engine/input/KeyMap.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <system_error>

namespace hop {

namespace {

using Kind = InputEvent::Kind;

// The shape of an event's arguments. A new shape needs a case in usage, in argumentCount and in
// the switch of parseInputScript.
enum class Args { None, Key, Name, Touch, Text };

struct EventWord {
    std::string_view word;
    Kind kind;
    Args args;
};

// Several words can share a shape, so a new event with a known shape needs only a row here to be
// parsed.
constexpr EventWord kEventWords[] = {
    {"key-down", Kind::KeyDown, Args::Key},     {"key-up", Kind::KeyUp, Args::Key},
    {"key", Kind::KeyTap, Args::Key},           {"press", Kind::Press, Args::Name},
    {"release", Kind::Release, Args::Name},     {"click", Kind::Click, Args::Name},
    {"touch-down", Kind::TouchDown, Args::Touch}, {"touch-up", Kind::TouchUp, Args::Touch},
    {"focus-lost", Kind::FocusLost, Args::None}, {"focus-gained", Kind::FocusGained, Args::None},
    {"type", Kind::Type, Args::Text},
};

std::string_view usage(Args args) {
    switch (args) {
        case Args::None: return "no arguments";
        case Args::Key: return "a key name";
        case Args::Name: return "an object name";
        case Args::Touch: return "a touch id and X Y";
        case Args::Text: return "the text to type";
    }
    return {};
}

// An exact count, except for Text, where 1 is the minimum and further words belong to the text.
size_t argumentCount(Args args) {
    switch (args) {
        case Args::None: return 0;
        case Args::Key:
        case Args::Name:
        case Args::Text: return 1;
        case Args::Touch: return 3;
    }
    return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// '\r' counts as blank, so files with Windows line ends parse the same although lines are split at
// '\n' alone.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

/// True for `D+`, `D+.`, `D+.D+` and `.D+`: a plain decimal without sign or exponent.
bool isUnsignedDecimal(std::string_view s) {
    size_t i = 0, intDigits = 0, fracDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
    }
    // At least one digit is needed on either side of the point: "5." and ".25" pass, "." does not.
    // "1e3" stops at the 'e' before the end and fails.
    return i == s.size() && intDigits + fracDigits > 0;
}

template <typename T>
std::optional<T> parseFinite(std::string_view s) {
    T value{};
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    // The whole word must be used up. A number too large for T is reported by from_chars as an
    // error, so it is refused, not clamped.
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> parseTime(std::string_view s) {
    // Checked first because from_chars would also take a minus sign, "inf" and "nan".
    if (!isUnsignedDecimal(s)) return std::nullopt;
    return parseFinite<double>(s);
}

/// A coordinate in logical pixels: a plain decimal, optionally signed (off-screen touches).
std::optional<float> parseCoordinate(std::string_view s) {
    std::string_view digits = s;
    // Only one sign is dropped, so "+-5" leaves "-5", which is no unsigned decimal and is refused.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (!isUnsignedDecimal(digits)) return std::nullopt;
    // from_chars takes no '+'; a "-0" is fine as it is.
    if (s.front() == '+') s.remove_prefix(1);
    return parseFinite<float>(s);
}

std::optional<int> parseTouchId(std::string_view s) {
    // The digit test rules out a minus sign, which from_chars accepts. An id too large for an int
    // passes this test and is refused by the error check below.
    if (s.empty() || !std::all_of(s.begin(), s.end(), isDigit)) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

bool isKeyName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
    });
}

// The words are views into the line, so they last only as long as the script's text does.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Blanks at the end of the line leave an empty word, which is dropped here.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

/// The line being parsed, for error messages.
struct Place {
    std::string_view fileName;
    int line = 0;
    // Never returns, so the code after a failed check may use the optional or pointer that was
    // checked.
    [[noreturn]] void fail(std::string reason) const {
        throw InputScriptError(fileName, line, std::move(reason));
    }
};

}  // namespace

InputScriptError::InputScriptError(std::string_view fileName, int line, std::string reason)
    : std::runtime_error(std::string(fileName) + (line > 0 ? ":" + std::to_string(line) : std::string()) +
                         ": " + reason),
      line(line),
      reason(std::move(reason)) {}

std::vector<InputEvent> parseInputScript(std::string_view text, std::string_view fileName) {
    // A byte order mark left by some editors is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::vector<InputEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so messages give the line an editor
        // shows.
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' takes all the remaining text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        // The cut is made before the words are split, so a '#' ends the line inside the text of a
        // "type" event too.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;

        const Place at{fileName, lineNumber};
        InputEvent event;
        event.line = lineNumber;
        std::optional<double> time = parseTime(words[0]);
        if (!time) {
            // Only a well-formed negative number gets this message; "-x" falls through to the
            // general one.
            if (words[0].front() == '-' && isUnsignedDecimal(words[0].substr(1)))
                at.fail("time " + quoted(words[0]) + " is negative");
            at.fail("bad time " + quoted(words[0]) + " (expected seconds such as 0, 1.5 or .25)");
        }
        event.time = *time;

        if (words.size() < 2) at.fail("missing event after the time");
        const EventWord* word = nullptr;
        for (const EventWord& candidate : kEventWords)
            if (candidate.word == words[1]) word = &candidate;
        if (!word) at.fail("unknown event " + quoted(words[1]));
        event.kind = word->kind;

        const size_t expected = argumentCount(word->args);
        // At least two words are certain by now, so this cannot wrap below zero. "1.5 touch-down 0
        // 100 200" has five words and gives 3.
        const size_t given = words.size() - 2;
        const std::string takes = std::string(word->word) + " takes " + std::string(usage(word->args));
        if (given < expected) at.fail("missing argument: " + takes);
        // Names the first word too many: in "2 click Start Now" one argument is expected, so
        // words[3], "Now", is reported.
        if (given > expected && word->args != Args::Text) at.fail("extra argument " + quoted(words[2 + expected]) + ": " + takes);

        switch (word->args) {
            case Args::None: break;
            case Args::Key:
                if (!isKeyName(words[2]))
                    at.fail("bad key name " + quoted(words[2]) +
                            " (use lower-case letters, digits and '_')");
                event.name = words[2];
                break;
            case Args::Name: event.name = words[2]; break;
            case Args::Text:
                // The words as typed, one space between each.
                for (size_t i = 2; i < words.size(); ++i) event.name += (i > 2 ? " " : "") + std::string(words[i]);
                break;
            case Args::Touch: {
                std::optional<int> id = parseTouchId(words[2]);
                if (!id)
                    at.fail("bad touch id " + quoted(words[2]) + " (expected a whole number, 0 or more)");
                std::optional<float> x = parseCoordinate(words[3]);
                if (!x) at.fail("bad x coordinate " + quoted(words[3]));
                std::optional<float> y = parseCoordinate(words[4]);
                if (!y) at.fail("bad y coordinate " + quoted(words[4]));
                event.touchId = *id;
                event.x = *x;
                event.y = *y;
                break;
            }
        }
        events.push_back(std::move(event));
    }

    // Lines may stand in any order of time. The sort must be stable, so that events at the same
    // time, such as a key-down and its key-up, keep their order in the file.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return events;
}

std::vector<InputEvent> loadInputScript(const std::filesystem::path& file) {
    auto cannotRead = [&](int error) {
        return InputScriptError(file.string(), 0,
                                "cannot read the input script (" +
                                    std::error_code(error, std::generic_category()).message() + ")");
    };
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) throw cannotRead(errno);
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    if (std::ferror(in)) {
        // Saved first, because fclose may change errno.
        int error = errno;
        std::fclose(in);
        throw cannotRead(error);
    }
    std::fclose(in);
    return parseInputScript(text, file.string());
}

// pressed_ maps each key name held by the script to its keyboard key, and holds_ counts how many
// held names share that key. With "up" and "w" both on "space", the count goes 1, 2, 1, 0 as both
// go down and up again, and the key is pressed and released once.
void ScriptedKeys::apply(const InputEvent& e) {
    KeyState& keys = world_.keys();
    switch (e.kind) {
        case Kind::KeyDown: {
            if (pressed_.count(e.name)) return;  // held already: no new press
            // The key is remembered at the press, so the key-up lets go of the same one even if
            // the scene's input map has changed since.
            const std::string& key = pressed_[e.name] = keyboardKey(e.name, sceneInputMap(world_));
            if (holds_[key]++ == 0) keys.press(key);
            break;
        }
        case Kind::KeyUp: {
            auto it = pressed_.find(e.name);
            // A key-up for a name that is not held does nothing, which keeps the counts from going
            // below zero.
            if (it == pressed_.end()) return;
            // Up and W both hold "space": it is let go when the last of them is.
            if (--holds_[it->second] == 0) {
                // The entry has to go, not just reach 0: the tap below asks whether it exists, and
                // a leftover would make it ignore every later tap on this key.
                holds_.erase(it->second);
                keys.release(it->second);
            }
            // Comes last, since the lines above still read the key through the iterator.
            pressed_.erase(it);
            break;
        }
        case Kind::KeyTap: {
            // A tap on a key that another scripted key holds is no new press, and lets go of nothing.
            const std::string& key = keyboardKey(e.name, sceneInputMap(world_));
            if (!holds_.count(key)) keys.tap(key);
            break;
        }
        // Other kinds of event do not touch the keyboard and are ignored here.
        default: break;
    }
}

}  // namespace hop
