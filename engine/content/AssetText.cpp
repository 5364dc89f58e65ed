#include "engine/content/AssetText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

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
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw AssetError(file.generic_string(), 0, "cannot be read");
    // Read in one go at the length the file has as it opens, then on to its end, whatever
    // that turns out to be (a file that cannot tell its length is read to its end alone).
    std::string text;
    if (const std::streamoff size = in.tellg(); size > 0) {
        text.resize(static_cast<size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
        text.resize(static_cast<size_t>(in.gcount()));
    } else {
        in.clear();
        in.seekg(0);
    }
    if (in) text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
