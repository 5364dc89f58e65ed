#include "engine/content/AssetText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace hop {

AssetError::AssetError(const std::string& fileName, int lineNumber, const std::string& reason)
    : LoadError(lineNumber > 0 ? fileName + ":" + std::to_string(lineNumber) + ": " + reason : fileName + ": " + reason),
      line(lineNumber) {}

std::vector<std::string_view> assetWords(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(line.find_first_of(" \t", start), line.size());
        out.push_back(line.substr(start, end - start));
        at = end;
    }
    return out;
}

std::vector<std::string> AssetLine::words() const {
    std::vector<std::string> out;
    for (std::string_view word : assetWords(text)) out.emplace_back(word);
    return out;
}

std::vector<AssetLine> assetLines(std::string_view text) {
    std::vector<AssetLine> lines;
    AssetLineReader reader(text);
    int number = 0;
    std::string_view line;
    while (reader.next(number, line)) lines.push_back({number, std::string(line)});
    return lines;
}

std::string readAssetFile(const std::filesystem::path& file) {
    // Through C's files rather than a C++ stream, which takes longer to open than most of
    // these small files take to read.
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    const std::unique_ptr<std::FILE, Close> in(std::fopen(file.string().c_str(), "rb"));
    // The file is read in a few large pieces, so its stream needs no buffer of its own.
    if (in) std::setvbuf(in.get(), nullptr, _IONBF, 0);
    // A file is opened at its end, to learn its length: one that cannot go there is refused.
    if (!in || std::fseek(in.get(), 0, SEEK_END) != 0) throw AssetError(file.generic_string(), 0, "cannot be read");
    // Read in one go at the length the file has as it opens, then on to its end, whatever
    // that turns out to be (a file that cannot tell its length is read to its end alone).
    std::string text;
    if (const long size = std::ftell(in.get()); size > 0) text.resize(static_cast<size_t>(size));
    std::rewind(in.get());
    text.resize(std::fread(text.data(), 1, text.size(), in.get()));
    char more[4096];
    for (size_t got; (got = std::fread(more, 1, sizeof more, in.get())) > 0;) text.append(more, got);
    return text;
}

std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    bool digits = false, point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) digits = true;
        else if (c == '.' && !point) point = true;
        else if (c == '-' && i == 0) continue;
        else return std::nullopt;
    }
    if (!digits) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace hop
