#pragma once
// The game's pixel font: glyphs drawn as rows of '#' and '.' in content/font/pixel.txt
// (docs/assets.md). Every printable ASCII character has a glyph; glyphs differ in width, and
// a few (g, j, p, q, y, ...) reach below the baseline.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

/// A rectangle of a glyph's ink, in font pixels from the glyph's top left.
struct InkRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const InkRect&, const InkRect&) = default;
};

/// One character's picture. Its ink and strokes are views into blocks its font owns, so they
/// last as long as the font.
struct Glyph {
    int width = 0;
    int rows = 0;                  // the font's height, or its height plus its descent
    std::span<const uint8_t> ink;  // width × rows, 1 where the glyph has a pixel
    /// The same ink as a few rectangles that do not overlap: each row's runs of ink, a run
    /// joined to the one just above it when both span the same columns. A label is drawn as
    /// these, filled, which is far cheaper than stretching a picture of the glyph.
    std::span<const InkRect> strokes;
    bool present = false;
};

class PixelFont {
public:
    static constexpr char kFirst = ' ', kLast = '~';

    PixelFont() = default;
    // The glyphs view the font's own blocks: a font moves (the blocks go with it) but is not
    // copied, which would leave the copy's glyphs viewing the original.
    PixelFont(PixelFont&&) = default;
    PixelFont& operator=(PixelFont&&) = default;
    PixelFont(const PixelFont&) = delete;
    PixelFont& operator=(const PixelFont&) = delete;

    /// Reads a font. Throws AssetError naming the file and line, or the characters it misses.
    static PixelFont parse(std::string_view text, const std::string& fileName);
    static PixelFont read(const std::filesystem::path& file);

    /// Rows from the top of a capital letter to the baseline.
    int height() const { return height_; }
    /// Rows below the baseline.
    int descent() const { return descent_; }
    /// Empty columns between two letters.
    int spacing() const { return spacing_; }
    /// Rows from the top of one line of text to the top of the next.
    int lineStep() const { return lineStep_; }

    /// The glyph of a character; characters outside printable ASCII show as '?'.
    const Glyph& glyph(char c) const;
    /// The width of one line of text in font pixels.
    int lineWidth(std::string_view line) const;

private:
    int height_ = 7, descent_ = 2, spacing_ = 1, lineStep_ = 11;
    std::array<Glyph, kLast - kFirst + 1> glyphs_{};
    // Every glyph's ink, then every glyph's strokes, each in one block, glyph after glyph: the
    // font is read as the game starts, where an allocation per glyph would show.
    std::unique_ptr<uint8_t[]> ink_;
    std::vector<InkRect> strokes_;
};

/// The lines of a label's text.
std::vector<std::string_view> textLines(std::string_view text);

}  // namespace hop
