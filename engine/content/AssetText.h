#pragma once
// The small line-based text formats of the game's own assets: pixel art, the pixel font,
// sound effects and tunes (docs/assets.md). They share their comments, their number syntax
// and the way they report mistakes: "FILE:LINE: what is wrong".

#include "engine/content/Content.h"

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
/// formats read while the game starts, where copying every line would show.
class AssetLineReader {
public:
    explicit AssetLineReader(std::string_view text) : text_(text) {}
    /// The next meaningful line; false at the end of the text.
    bool next(int& number, std::string_view& line);

private:
    std::string_view text_;
    size_t at_ = 0;
    int number_ = 0;
    bool done_ = false;
};

/// A line split at spaces and tabs, as views into it.
std::vector<std::string_view> assetWords(std::string_view line);

/// The whole text of a file; throws AssetError (line 0) when it cannot be read.
std::string readAssetFile(const std::filesystem::path& file);

/// A plain decimal number ("440", "0.25", ".5", "1e3" is refused); none for anything else.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace hop
