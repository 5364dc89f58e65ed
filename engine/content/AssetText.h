#pragma once
// The small line-based text formats of the game's own assets: pixel art, the pixel font,
// sound effects and tunes (docs/assets.md). They share their comments, their number syntax
// and the way they report mistakes: "FILE:LINE: what is wrong".

#include "engine/content/Content.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

/// A broken asset file. what() reads "FILE:LINE: reason" (or "FILE: reason" for line 0).
struct AssetError : LoadError {
    AssetError(const std::string& fileName, int line, const std::string& reason);
    int line;
};

/// One line that says something: comments and blank lines are gone, the ends are trimmed.
struct AssetLine {
    int number = 0;  // from 1
    std::string text;
    /// The line split at spaces and tabs.
    std::vector<std::string> words() const;
};

/// Splits a file's text into its meaningful lines. A ';' starts a comment that runs to the end
/// of the line (';' is never a pixel, a note or a value in these formats).
std::vector<AssetLine> assetLines(std::string_view text);

/// The same lines one at a time, as views into the text (which must outlive them): for the
/// formats read while the game starts, where copying every line would show. Those read a line
/// for every few characters, so the reading is inline here.
class AssetLineReader {
public:
    explicit AssetLineReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()), comment_(find(at_, end_, ';')) {}

    /// The next meaningful line; false at the end of the text.
    bool next(int& number, std::string_view& line);

    /// The text from the start of the next line on. A format whose lines are mostly plain (a
    /// row of pixels, say, with no spaces and no comment) may read a run of them straight from
    /// here, in the one pass that finds their ends, and then skip() them.
    std::string_view rest() const { return {at_, static_cast<size_t>(end_ - at_)}; }
    /// Steps past the first `length` characters of rest(): `lines` whole lines, each with its
    /// end ('\n'; the last may end with the text instead), that the caller has read itself and
    /// that hold no ';'.
    void skip(size_t length, int lines) {
        at_ += length;
        number_ += lines;
    }

private:
    // The first `c` from `from` on, or `end`.
    static const char* find(const char* from, const char* end, char c) {
        if (from == end) return end;
        const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    }

    const char* at_;       // the start of the next line, or the end of the text
    const char* end_;
    const char* comment_;  // the first ';' at or after at_, or the end of the text
    int number_ = 0;
};

inline bool AssetLineReader::next(int& number, std::string_view& line) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (at_ != end_) {
        const char* const start = at_;
        const char* const stop = find(start, end_, '\n');
        at_ = stop == end_ ? end_ : stop + 1;
        ++number_;
        // Where the next comment starts is looked up again only once the lines have passed it:
        // most files have a few comments at the top and none among their rows.
        if (comment_ < start) comment_ = find(start, end_, ';');
        const char* first = start;
        const char* last = comment_ < stop ? comment_ : stop;
        while (first != last && isSpace(*first)) ++first;
        while (last != first && isSpace(last[-1])) --last;
        if (first != last) {
            line = std::string_view(first, static_cast<size_t>(last - first));
            number = number_;
            return true;
        }
    }
    return false;
}

/// A line split at spaces and tabs, as views into it.
std::vector<std::string_view> assetWords(std::string_view line);

/// The whole text of a file; throws AssetError (line 0) when it cannot be read.
std::string readAssetFile(const std::filesystem::path& file);

/// A plain decimal number ("440", "0.25", ".5", "1e3" is refused); none for anything else.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace hop
