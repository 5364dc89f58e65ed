#include "engine/render/Font.h"

#include "engine/content/AssetText.h"

#include <algorithm>

namespace hop {

namespace {

constexpr size_t kGlyphWidthLimit = 16;

bool wholeNumber(std::string_view text, int low, int high, int& out) {
    const auto v = parseDecimal(text);
    if (!v || *v != static_cast<int>(*v) || *v < low || *v > high) return false;
    out = static_cast<int>(*v);
    return true;
}

// The font is read as the game starts, so its rows go straight from the text into the
// glyphs, with no copy of a line between.
std::string_view firstWord(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    return line.substr(0, end);
}

// Runs of ink along each row, each one grown downwards while the row below has the same run.
std::vector<InkRect> strokesOf(const Glyph& g) {
    std::vector<InkRect> strokes;
    strokes.reserve(static_cast<size_t>(g.rows * ((g.width + 1) / 2)));  // the most runs a glyph can have
    // The stroke that ends on the row above and starts at each column, if any (-1).
    int above[kGlyphWidthLimit], here[kGlyphWidthLimit];
    std::fill(std::begin(above), std::end(above), -1);
    for (int y = 0; y < g.rows; ++y) {
        std::fill(std::begin(here), std::end(here), -1);
        const uint8_t* row = g.ink.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
        for (int x = 0; x < g.width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < g.width && row[x]) ++x;
            int& joined = above[start];
            if (joined >= 0 && strokes[static_cast<size_t>(joined)].width == x - start) {
                ++strokes[static_cast<size_t>(joined)].height;
                here[start] = joined;
            } else {
                here[start] = static_cast<int>(strokes.size());
                strokes.push_back({start, y, x - start, 1});
            }
        }
        std::copy(std::begin(here), std::end(here), std::begin(above));
    }
    return strokes;
}

}  // namespace

PixelFont PixelFont::parse(std::string_view text, const std::string& fileName) {
    PixelFont font;
    struct Pending {
        int index = -1;
        int line = 0;
        size_t width = 0;
        int rows = 0;
    } pending;

    auto finish = [&]() {
        if (pending.index < 0) return;
        Glyph& g = font.glyphs_[static_cast<size_t>(pending.index)];
        if (pending.rows != font.height_ && pending.rows != font.height_ + font.descent_)
            throw AssetError(fileName, pending.line,
                             "a glyph has " + std::to_string(font.height_) + " rows, or " +
                                 std::to_string(font.height_ + font.descent_) + " when it reaches below the baseline; this one has " +
                                 std::to_string(pending.rows));
        g.width = static_cast<int>(pending.width);
        g.rows = pending.rows;
        g.strokes = strokesOf(g);
        g.present = true;
        pending = {};
    };

    AssetLineReader lines(text);
    int number = 0;
    std::string_view line;
    while (lines.next(number, line)) {
        auto fail = [&](const std::string& why) { return AssetError(fileName, number, why); };
        // A row starts with '#' or '.', which no key does.
        const bool row = line[0] == '#' || line[0] == '.';
        const std::string_view first = row ? line : firstWord(line);
        if (!row && first == "glyph") {
            finish();
            // The line is trimmed, so what follows the word is its one other word or more.
            std::string_view name = line.substr(first.size());
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
            if (name.empty() || firstWord(name).size() != name.size())
                throw fail("expected \"glyph C\" with one character (or space, semicolon)");
            char c = 0;
            if (name == "space") c = ' ';
            else if (name == "semicolon") c = ';';
            else if (name.size() == 1) c = name[0];
            if (c < kFirst || c > kLast) throw fail("'" + std::string(name) + "' is not one printable ASCII character");
            const int index = c - kFirst;
            if (font.glyphs_[static_cast<size_t>(index)].present) throw fail("a second glyph for '" + std::string(name) + "'");
            pending.index = index;
            pending.line = number;
            continue;
        }
        if (pending.index >= 0) {
            // A row is one word of '#' and '.'; any space in it is not one of those.
            std::vector<uint8_t>& ink = font.glyphs_[static_cast<size_t>(pending.index)].ink;
            if (ink.empty()) ink.reserve(line.size() * static_cast<size_t>(font.height_ + font.descent_));
            for (const char c : line) {
                if (c != '#' && c != '.') throw fail("a glyph row is made of '#' and '.'");
                ink.push_back(c == '#' ? 1 : 0);
            }
            if (pending.rows > 0 && line.size() != pending.width)
                throw fail("this row is " + std::to_string(line.size()) + " wide, the glyph's first row " +
                           std::to_string(pending.width));
            if (line.size() > kGlyphWidthLimit) throw fail("glyphs are at most 16 pixels wide");
            pending.width = line.size();
            ++pending.rows;
            continue;
        }
        const std::vector<std::string_view> words = assetWords(line);
        if (words.size() != 2) throw fail("unknown line '" + std::string(line) + "'");
        int* field = words[0] == "height"    ? &font.height_
                     : words[0] == "descent" ? &font.descent_
                     : words[0] == "spacing" ? &font.spacing_
                     : words[0] == "line"    ? &font.lineStep_
                                             : nullptr;
        if (!field)
            throw fail("unknown key '" + std::string(words[0]) + "' (expected height, descent, spacing, line or glyph)");
        if (!wholeNumber(words[1], words[0] == "height" ? 1 : 0, 64, *field))
            throw fail(std::string(words[0]) + " takes a whole number of pixels");
    }
    finish();

    std::string missing;
    for (int c = kFirst; c <= kLast; ++c)
        if (!font.glyphs_[static_cast<size_t>(c - kFirst)].present) missing += static_cast<char>(c);
    if (!missing.empty()) throw AssetError(fileName, 0, "no glyph for \"" + missing + "\"");
    return font;
}

PixelFont PixelFont::read(const std::filesystem::path& file) {
    return parse(readAssetFile(file), file.generic_string());
}

const Glyph& PixelFont::glyph(char c) const {
    if (c < kFirst || c > kLast) c = '?';
    return glyphs_[static_cast<size_t>(c - kFirst)];
}

int PixelFont::lineWidth(std::string_view line) const {
    int width = 0;
    for (char c : line) width += glyph(c).width + spacing_;
    return line.empty() ? 0 : width - spacing_;
}

std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(at));
            return lines;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
}

}  // namespace hop
