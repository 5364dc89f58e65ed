/*
 * Turns a sprite file into RGBA bytes, either through SDL_image for a PNG or through a
 * line-by-line parser for pixel art text. The parser moves from settings to palette to pixel rows,
 * checking each line as it comes so that an error can name it. Colours are looked up only after
 * the last line, when the picture's size is known. Both routes fill the same Picture and report
 * failure by throwing AssetError.
 */
#include "engine/render/Art.h"

#include "engine/content/AssetText.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cctype>
#include <memory>

namespace hop {

namespace {

constexpr int kLargestSide = 2048;

// Returns false for anything that is not a colour and leaves `out` untouched then.
bool parseColour(std::string_view text, std::array<uint8_t, 4>& out) {
    if (text == "none") {
        out = {0, 0, 0, 0};
        return true;
    }
    // Length and digits are checked first, so the std::stoi below cannot throw. "#3a9d3a" gives
    // 58, 157, 58 and, with no alpha digits, 255.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    auto channel = [&](size_t at) { return static_cast<uint8_t>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)); };
    out = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : uint8_t(255)};
    return true;
}

}  // namespace

uint32_t Picture::pixel(int x, int y) const {
    // Four bytes per pixel, row after row: in a picture 4 wide, (1, 2) starts at byte 36. The
    // caller must keep x and y inside the picture, as nothing here checks them.
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return uint32_t(rgba[at]) << 24 | uint32_t(rgba[at + 1]) << 16 | uint32_t(rgba[at + 2]) << 8 | rgba[at + 3];
}

Picture parseArt(std::string_view text, const std::string& fileName) {
    std::array<std::array<uint8_t, 4>, 256> palette{};
    std::array<bool, 256> defined{};
    defined['.'] = true;  // transparent unless the palette says otherwise
    bool dotRedefined = false;

    enum class Section { Top, Palette, Pixels } section = Section::Top;
    Picture picture;
    int borderLine = 0;
    // Views into the text: the rows go into the picture once the palette is complete.
    std::vector<std::string_view> rows;

    AssetLineReader lines(text);
    int number = 0;
    std::string_view line;
    while (lines.next(number, line)) {
        auto fail = [&](const std::string& why) { return AssetError(fileName, number, why); };
        // Nothing leaves this section: after "pixels" every line is taken as a row, even one that
        // reads "border", so settings and palette have to come first.
        if (section == Section::Pixels) {
            if (line.find_first_of(" \t") != std::string_view::npos) throw fail("a row of pixels has no spaces in it");
            const std::string_view row = line;
            if (!rows.empty() && row.size() != rows.front().size())
                throw fail("this row is " + std::to_string(row.size()) + " pixels wide, the first row " +
                           std::to_string(rows.front().size()));
            for (char c : row)
                if (!defined[static_cast<unsigned char>(c)])
                    throw fail(std::string("'") + c + "' is not in the palette");
            // The row is not stored yet, hence >= for the height: the 2048th row arrives with 2047
            // stored and passes, the next one throws.
            if (static_cast<int>(row.size()) > kLargestSide || static_cast<int>(rows.size()) >= kLargestSide)
                throw fail("pictures are at most " + std::to_string(kLargestSide) + " pixels on a side");
            rows.push_back(row);
            continue;
        }
        const std::vector<std::string_view> words = assetWords(line);
        if (words[0] == "palette" && words.size() == 1) {
            section = Section::Palette;
        } else if (words[0] == "pixels" && words.size() == 1) {
            section = Section::Pixels;
        } else if (words[0] == "border") {
            const auto n = words.size() == 2 ? parseDecimal(words[1]) : std::nullopt;
            // The cast drops any fraction, so 1.5 differs from its cast 1 and is refused.
            if (!n || *n < 0 || *n != static_cast<int>(*n)) throw fail("border takes a whole number of pixels");
            picture.border = static_cast<int>(*n);
            // A one-character word starts an entry only once "palette" has been read; before that
            // it ends up as an unknown line.
            borderLine = number;
        } else if (section == Section::Palette && words[0].size() == 1) {
            if (words.size() != 2) throw fail("a palette entry is a character and a colour: \"g #3a9d3a\"");
            const unsigned char c = static_cast<unsigned char>(words[0][0]);
            std::array<uint8_t, 4> colour{};
            if (!parseColour(words[1], colour))
                throw fail("'" + std::string(words[1]) + "' is not a colour (#rrggbb, #rrggbbaa or none)");
            // '.' starts out defined, so its first entry is let through and replaces the
            // transparent default; a second one is refused like any other repeat.
            if (defined[c] && !(c == '.' && !dotRedefined))
                throw fail(std::string("'") + std::string(words[0]) + "' is in the palette twice");
            if (c == '.') dotRedefined = true;
            defined[c] = true;
            palette[c] = colour;
        } else {
            throw fail("unknown line '" + std::string(line) + "' (expected palette, pixels or border)");
        }
    }
    if (rows.empty()) throw AssetError(fileName, 0, "no pixels (the rows follow a line \"pixels\")");

    picture.width = static_cast<int>(rows.front().size());
    picture.height = static_cast<int>(rows.size());
    // This has to wait for the rows, which is why the border's line number was kept. On a picture
    // 8 pixels wide and high, a border of 4 passes and 5 throws.
    if (picture.border * 2 > std::min(picture.width, picture.height))
        throw AssetError(fileName, borderLine, "the border is more than half the picture");
    picture.rgba.reserve(static_cast<size_t>(picture.width) * picture.height * 4);
    for (std::string_view row : rows)
        for (char c : row) {
            // A '.' without an entry finds the palette's initial zeros here, which is what makes
            // it transparent.
            const auto& colour = palette[static_cast<unsigned char>(c)];
            picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
        }
    return picture;
}

Picture readPicture(const std::filesystem::path& file) {
    const std::string fileName = file.generic_string();
    if (file.extension() == ".png") {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(file.string().c_str()), SDL_FreeSurface);
        if (!loaded) throw AssetError(fileName, 0, std::string("not a readable PNG: ") + IMG_GetError());
        // RGBA32 means red, green, blue, alpha in byte order on any machine, matching the layout
        // of Picture::rgba, so the rows can be copied as they are.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
            SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        if (!rgba) throw AssetError(fileName, 0, std::string("cannot convert: ") + SDL_GetError());
        // The border stays 0, as only the text form can set one.
        Picture picture;
        picture.width = rgba->w;
        picture.height = rgba->h;
        picture.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba.get());
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are copied one at a time because a surface's pitch may be larger than its width
            // times 4; the padding must not get into the picture.
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            std::copy(row, row + rgba->w * 4, picture.rgba.begin() + static_cast<long>(y) * rgba->w * 4);
        }
        SDL_UnlockSurface(rgba.get());
        return picture;
    }
    return parseArt(readAssetFile(file), fileName);
}

}  // namespace hop
