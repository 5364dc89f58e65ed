#include "engine/content/AssetText.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hop {

AssetError::AssetError(const std::string& fileName, int lineNumber, const std::string& reason)
    : LoadError(lineNumber > 0 ? fileName + ":" + std::to_string(lineNumber) + ": " + reason : fileName + ": " + reason),
      line(lineNumber) {}

std::vector<std::string> AssetLine::words() const {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) out.push_back(std::move(word)), word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

std::vector<AssetLine> assetLines(std::string_view text) {
    std::vector<AssetLine> lines;
    int number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        ++number;
        if (auto comment = line.find(';'); comment != std::string_view::npos) line = line.substr(0, comment);
        auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
        while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
        if (!line.empty()) lines.push_back({number, std::string(line)});
        if (end == text.size()) break;
        at = end + 1;
    }
    return lines;
}

std::string readAssetFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.generic_string(), 0, "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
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
