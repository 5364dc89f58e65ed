#include "engine/render/Font.h"

#include "engine/content/AssetText.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace hop {

namespace {

constexpr size_t kGlyphWidthLimit = 16;
constexpr int kLargestMeasure = 64;  // the most pixels height, descent, spacing and line may be

bool wholeNumber(std::string_view text, int low, int high, int& out) {
    const auto v = parseDecimal(text);
    if (!v || *v != static_cast<int>(*v) || *v < low || *v > high) return false;
    out = static_cast<int>(*v);
    return true;
}

std::string_view firstWord(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    return line.substr(0, end);
}

// What follows a line's first `length` characters, past the spaces after them.
std::string_view after(std::string_view line, size_t length) {
    std::string_view rest = line.substr(length);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return rest;
}

// One word and nothing else, as what follows a word on a line (which is trimmed) is when the
// line has just one more.
bool oneWord(std::string_view text) { return !text.empty() && firstWord(text).size() == text.size(); }

// The glyph being read: its "glyph C" line and its rows so far.
struct PendingGlyph {
    int index = -1;  // in the font's glyphs; -1 before the first glyph
    int line = 0;
    size_t width = 0;  // of its first row
    int rows = 0;
    // Each row's ink, bit x for column x: room for as many rows as a glyph may have (finish()
    // reports a glyph with more).
    std::array<uint32_t, 2 * kLargestMeasure> ink{};

    void addRow(size_t rowWidth, uint32_t rowInk) {
        if (static_cast<size_t>(rows) < ink.size()) ink[static_cast<size_t>(rows)] = rowInk;
        width = rowWidth;
        ++rows;
    }
};

// Plain rows are read eight characters at a time, as the bytes of one word (the first
// character in the lowest byte): a row of a usual glyph in one step.
constexpr uint64_t kEachByte = 0x0101010101010101;

// 0x80 in each byte of `word` that is zero, and 0 in the others.
constexpr uint64_t zeroBytes(uint64_t word) {
    constexpr uint64_t low7 = 0x7F * kEachByte;
    return ~(((word & low7) + low7) | word | low7);
}

// Reads the rows at the start of `text` that are plain, which most are: '#' (ink) and '.'
// (paper) only, as wide as the glyph's rows so far (at most 16), each ending with '\n' or
// "\r\n". Their pixels go into `ink`, one byte each (the eight bytes after them may be
// overwritten too, as far as the text is long), and into the glyph. Returns how much of the
// text they take; the first line that is anything else, and the last few characters of the
// text, are left for the line reader, which checks them as it reads them.
size_t readPlainRows(std::string_view text, PendingGlyph& glyph, uint8_t* ink) {
    // The words below hold the first character in their lowest byte only on a little-endian
    // machine; elsewhere every row is read as a line.
    if constexpr (std::endian::native != std::endian::little) return 0;
    // Room for the widest row and its "\r\n" lets the reading below look without checking.
    constexpr size_t kWidestLine = kGlyphWidthLimit + 2;
    size_t taken = 0;
    while (text.size() - taken >= kWidestLine) {
        const char* const row = text.data() + taken;
        size_t width = 0;
        uint32_t rowInk = 0;
        for (size_t word = 0; word < kGlyphWidthLimit / 8 && width == 8 * word; ++word) {
            uint64_t chars;
            std::memcpy(&chars, row + width, sizeof chars);
            const uint64_t inked = zeroBytes(chars ^ ('#' * kEachByte));
            const uint64_t pixels = inked | zeroBytes(chars ^ ('.' * kEachByte));
            // The pixels the word starts with: up to its first byte that is not one.
            const int count = std::countr_zero(~pixels & (0x80 * kEachByte)) / 8;
            const uint64_t inkBytes = inked >> 7;
            std::memcpy(ink + width, &inkBytes, sizeof inkBytes);
            // Gathers each byte's 0 or 1 into bit i for byte i.
            rowInk |= static_cast<uint32_t>((inkBytes * 0x0102040810204080) >> 56) << width;
            width += static_cast<size_t>(count);
        }
        rowInk &= (uint32_t{1} << width) - 1;
        size_t end = taken + width;
        if (text[end] == '\r') ++end;
        if (width == 0 || text[end] != '\n' || (glyph.rows > 0 && width != glyph.width)) break;
        glyph.addRow(width, rowInk);
        ink += width;
        taken = end + 1;
    }
    return taken;
}

// A glyph's ink as a few rectangles: each row's runs of ink, a run joined to the stroke above
// it when the row above has the very same run. Row y's ink is `rows[y]`, bit x for column x.
void addStrokes(std::span<const uint32_t> rows, std::vector<InkRect>& strokes) {
    int last[kGlyphWidthLimit] = {};  // the stroke of the latest run that starts at each column
    // The strokes of the row above's runs: a row that repeats it (as the rows of a stem do)
    // makes each of them a row longer.
    int above[kGlyphWidthLimit / 2];
    size_t aboveCount = 0;
    uint32_t aboveInk = 0;
    int count = static_cast<int>(strokes.size());
    for (size_t y = 0; y < rows.size(); ++y) {
        if (rows[y] == aboveInk) {
            for (size_t i = 0; i < aboveCount; ++i) ++strokes[static_cast<size_t>(above[i])].height;
            continue;
        }
        // A run is the very same as one above unless the rows differ in one of its columns or
        // in one just beside it.
        const uint32_t changed = rows[y] ^ aboveInk;
        const uint32_t nearChange = changed | changed << 1 | changed >> 1;
        aboveCount = 0;
        for (uint32_t ink = rows[y]; ink != 0;) {
            // Adding the lowest inked bit carries through the lowest run, which leaves it clear.
            const uint32_t run = ink & ~(ink + (ink & (0 - ink)));
            ink &= ~run;
            const int start = std::countr_zero(run);
            if ((run & nearChange) == 0) {
                ++strokes[static_cast<size_t>(last[start])].height;
            } else {
                last[start] = count++;
                strokes.push_back({start, static_cast<int>(y), std::countr_one(run >> start), 1});
            }
            above[aboveCount++] = last[start];
        }
        aboveInk = rows[y];
    }
}

}  // namespace

PixelFont PixelFont::parse(std::string_view text, const std::string& fileName) {
    PixelFont font;
    constexpr size_t kGlyphs = kLast - kFirst + 1;
    // The glyphs' ink goes into one block, glyph after glyph, and their strokes into another.
    // Each pixel is one character of the text, so the ink fits in a block as long as the text;
    // a font drawn as ours is makes fewer strokes than one for every eight characters.
    font.ink_ = std::make_unique_for_overwrite<uint8_t[]>(text.size());
    font.strokes_.reserve(text.size() / 8);
    size_t inkEnd = 0;
    std::array<size_t, kGlyphs> inkAt{}, strokesAt{}, strokesEnd{};  // each glyph's share of the blocks
    PendingGlyph pending;

    auto finish = [&]() {
        if (pending.index < 0) return;
        if (pending.rows != font.height_ && pending.rows != font.height_ + font.descent_)
            throw AssetError(fileName, pending.line,
                             "a glyph has " + std::to_string(font.height_) + " rows, or " +
                                 std::to_string(font.height_ + font.descent_) + " when it reaches below the baseline; this one has " +
                                 std::to_string(pending.rows));
        const size_t index = static_cast<size_t>(pending.index);
        Glyph& g = font.glyphs_[index];
        g.width = static_cast<int>(pending.width);
        g.rows = pending.rows;
        g.present = true;
        strokesAt[index] = font.strokes_.size();
        addStrokes(std::span(pending.ink).first(static_cast<size_t>(pending.rows)), font.strokes_);
        strokesEnd[index] = font.strokes_.size();
        pending.index = -1;
    };

    AssetLineReader lines(text);
    int number = 0;
    std::string_view line;
    for (;;) {
        if (pending.index >= 0) {
            // A glyph's rows are mostly plain lines, read here in bulk; the line that ends them
            // (the next glyph, a comment, a mistake) is read as a line below.
            const int before = pending.rows;
            const size_t taken = readPlainRows(lines.rest(), pending, font.ink_.get() + inkEnd);
            inkEnd += static_cast<size_t>(pending.rows - before) * pending.width;
            lines.skip(taken, pending.rows - before);
        }
        if (!lines.next(number, line)) break;
        auto fail = [&](const std::string& why) { return AssetError(fileName, number, why); };
        if (line.starts_with("glyph") && (line.size() == 5 || line[5] == ' ' || line[5] == '\t')) {
            finish();
            const std::string_view name = after(line, 5);
            if (!oneWord(name))
                throw fail("expected \"glyph C\" with one character (or space, semicolon)");
            char c = 0;
            if (name == "space") c = ' ';
            else if (name == "semicolon") c = ';';
            else if (name.size() == 1) c = name[0];
            if (c < kFirst || c > kLast) throw fail("'" + std::string(name) + "' is not one printable ASCII character");
            const size_t index = static_cast<size_t>(c - kFirst);
            if (font.glyphs_[index].present) throw fail("a second glyph for '" + std::string(name) + "'");
            pending.index = static_cast<int>(index);
            pending.line = number;
            pending.rows = 0;
            inkAt[index] = inkEnd;
            continue;
        }
        if (pending.index >= 0) {
            // A row is one word of '#' and '.'; any space in it is not one of those.
            if (line.find_first_not_of("#.") != std::string_view::npos) throw fail("a glyph row is made of '#' and '.'");
            if (pending.rows > 0 && line.size() != pending.width)
                throw fail("this row is " + std::to_string(line.size()) + " wide, the glyph's first row " +
                           std::to_string(pending.width));
            if (line.size() > kGlyphWidthLimit) throw fail("glyphs are at most 16 pixels wide");
            uint32_t rowInk = 0;
            for (size_t x = 0; x < line.size(); ++x) {
                font.ink_[inkEnd + x] = line[x] == '#';
                rowInk |= uint32_t{line[x] == '#'} << x;
            }
            pending.addRow(line.size(), rowInk);
            inkEnd += line.size();
            continue;
        }
        // A key and its value.
        const std::string_view key = firstWord(line), value = after(line, key.size());
        if (!oneWord(value)) throw fail("unknown line '" + std::string(line) + "'");
        int* field = key == "height"    ? &font.height_
                     : key == "descent" ? &font.descent_
                     : key == "spacing" ? &font.spacing_
                     : key == "line"    ? &font.lineStep_
                                        : nullptr;
        if (!field) throw fail("unknown key '" + std::string(key) + "' (expected height, descent, spacing, line or glyph)");
        if (!wholeNumber(value, key == "height" ? 1 : 0, kLargestMeasure, *field))
            throw fail(std::string(key) + " takes a whole number of pixels");
    }
    finish();

    std::string missing;
    for (int c = kFirst; c <= kLast; ++c)
        if (!font.glyphs_[static_cast<size_t>(c - kFirst)].present) missing += static_cast<char>(c);
    if (!missing.empty()) throw AssetError(fileName, 0, "no glyph for \"" + missing + "\"");

    // The blocks are complete: the glyphs view their shares of them.
    const std::span<const uint8_t> allInk(font.ink_.get(), inkEnd);
    const std::span<const InkRect> allStrokes(font.strokes_);
    for (size_t i = 0; i < kGlyphs; ++i) {
        Glyph& g = font.glyphs_[i];
        g.ink = allInk.subspan(inkAt[i], static_cast<size_t>(g.width * g.rows));
        g.strokes = allStrokes.subspan(strokesAt[i], strokesEnd[i] - strokesAt[i]);
    }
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
