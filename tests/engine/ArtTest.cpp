// Pixel art and the pixel font: what a file's rows become, and the file-and-line errors a
// designer gets for a broken one, directly and through the content check.

#include "engine/render/Art.h"
#include "engine/content/AssetText.h"
#include "engine/render/Font.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

// A pixel is read back as 0xRRGGBBAA. A six-digit palette colour gets full alpha, so `#ff0000`
// becomes 0xff0000ff, while an eight-digit one brings its own, so `#00ff0080` stays half
// transparent.
TEST(Art, RowsBecomePixelsThroughThePalette) {
    const Picture p = parseArt(R"(; a tiny flag
palette
r #ff0000
h #00ff0080
pixels
r.h
.rr   ; comments may follow a row
)",
                               "flag.txt");
    // The size is asserted rather than expected because the pixel reads below only make sense
    // inside a 3 by 2 picture.
    ASSERT_EQ(p.width, 3);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(p.pixel(1, 0), 0x00000000u);  // '.' is transparent unless the palette says otherwise
    EXPECT_EQ(p.pixel(2, 0), 0x00ff0080u);
    EXPECT_EQ(p.pixel(0, 1), 0x00000000u);
    EXPECT_EQ(p.pixel(2, 1), 0xff0000ffu);
    // The art has no `border` line, and the border is then 0.
    EXPECT_EQ(p.border, 0);
}

// A border of 1 fits this 3 by 3 picture, since both sides together take 2 of its 3 pixels. The
// broken cases below show that 2 no longer does.
TEST(Art, DotCanBeGivenAColourAndABorderIsKept) {
    const Picture p = parseArt("border 1\npalette\n. #102030\nx #ffffff\npixels\nx.x\n...\nx.x\n", "panel.txt");
    EXPECT_EQ(p.border, 1);
    EXPECT_EQ(p.pixel(1, 1), 0x102030ffu);
    EXPECT_EQ(p.pixel(0, 0), 0xffffffffu);
}

struct BrokenArt {
    const char* what;
    const char* text;
    // Counted from 1, with comments and headings included; 0 means the fault belongs to the file
    // as a whole and the message carries no line number.
    int line;
    const char* says;
};

TEST(Art, BrokenArtNamesTheFileAndTheLine) {
    const BrokenArt cases[] = {
        {"uneven row", "palette\nx #fff000\npixels\nxxx\nxx\n", 5, "2 pixels wide, the first row 3"},
        {"unknown character", "palette\nx #fff000\npixels\nxqx\n", 4, "'q' is not in the palette"},
        {"bad colour", "palette\nx #ffg000\npixels\nx\n", 2, "'#ffg000' is not a colour"},
        {"colour twice", "palette\nx #ffffff\nx #000000\npixels\nx\n", 3, "twice"},
        {"space in a row", "palette\nx #ffffff\npixels\nx x\n", 4, "no spaces"},
        {"unknown key", "palette\nx #ffffff\nsize 3\npixels\nx\n", 3, "unknown line"},
        {"border too wide", "border 2\npalette\nx #ffffff\npixels\nxxx\nxxx\nxxx\n", 1, "more than half"},
        {"no pixels", "palette\nx #ffffff\n", 0, "no pixels"},
    };
    for (const BrokenArt& c : cases) {
        try {
            parseArt(c.text, "sprites/bad.txt");
            // Reached only when parseArt accepted the text. The failure is recorded and the loop
            // goes on to the remaining cases.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.line, c.line) << c.what;
            const std::string where = c.line ? "sprites/bad.txt:" + std::to_string(c.line) + ": " : "sprites/bad.txt: ";
            EXPECT_THAT(e.what(), HasSubstr(where)) << c.what;
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.what;
        }
    }
}

TEST(Art, PngSpritesKeepTheirPixelsAndAlpha) {
    TempFolder folder;
    // RGBA32 names the byte order in memory, red first, whatever the machine's endianness, so the
    // bytes below can be written in that order.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<uint8_t*>(s->pixels);
    const uint8_t bytes[] = {10, 20, 30, 255, 200, 100, 50, 128};
    // Two pixels of four bytes fill the single row exactly, so the copy needs no regard for the
    // surface's pitch.
    std::copy(std::begin(bytes), std::end(bytes), px);
    const auto file = folder.path() / "two.png";
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    // This releases the pixels as well, so `px` must not be used from here on.
    SDL_FreeSurface(s);

    const Picture p = readPicture(file);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 1);
    // The bytes 10, 20, 30, 255 are 0a, 14, 1e, ff in hex. In the second pixel 200 stays c8 beside
    // an alpha of 128, so colours are not multiplied by their alpha on the way.
    EXPECT_EQ(p.pixel(0, 0), 0x0a141effu);
    EXPECT_EQ(p.pixel(1, 0), 0xc8643280u);

    // The file exists but cannot be decoded, and that must surface as the same AssetError a broken
    // text picture gives.
    folder.write("junk.png", "not a picture");
    EXPECT_THROW(readPicture(folder.path() / "junk.png"), AssetError);
}

// Four broken files of different kinds lie among two good ones. The check must carry on past the
// first problem and collect one from each broken file.
TEST(Art, TheContentCheckReportsABrokenSpriteSoundTuneAndFontByFileAndLine) {
    TempFolder content;
    content.write("sprites/good.txt", "palette\nx #ffffff\npixels\nx\n");
    content.write("sprites/frog.txt", "; the frog\npalette\ng #00ff00\npixels\ngg\ng\n");
    content.write("sounds/beep.txt", "square 440 0.1\n");
    content.write("sounds/buzz.txt", "square 440 0.1\nbuzz 300 0.2\n");
    content.write("music/tune.txt", "tempo 120\nvoice v square\nv C4 H9\n");
    content.write("font/pixel.txt", "height 1\nglyph A\n#\n");
    Registry registry;
    Content c(registry);
    c.addFolder(content.path());
    const std::vector<std::string> problems = c.checkAll();
    // Looks for the text anywhere in a problem, so whatever precedes the relative file name does
    // not matter.
    auto reported = [&](const std::string& fileAndLine) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(fileAndLine) != std::string::npos; });
    };
    // The exact count shows that the good sprite and the good sound add nothing and that no broken
    // file is reported twice.
    EXPECT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
    EXPECT_TRUE(reported("sprites/frog.txt:6: this row is 1 pixels wide"));
    EXPECT_TRUE(reported("sounds/buzz.txt:2: unknown waveform 'buzz'"));
    EXPECT_TRUE(reported("music/tune.txt:3: 'H9' is not a note"));
    EXPECT_TRUE(reported("font/pixel.txt: no glyph for"));
}

TEST(Font, TheShippedFontHasEveryPrintableCharacter) {
    const PixelFont font = PixelFont::read(std::filesystem::path(HOPSHOT_CONTENT_DIR) / "font" / "pixel.txt");
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) {
        const Glyph& g = font.glyph(c);
        EXPECT_TRUE(g.present) << c;
        // A glyph has one of two heights: it ends at the baseline, or it also fills the rows of
        // the descent. Nothing in between is allowed.
        EXPECT_TRUE(g.rows == font.height() || g.rows == font.height() + font.descent()) << c;
        // Space is the one character that may be without ink.
        if (c != ' ') {
            EXPECT_TRUE(std::find(g.ink.begin(), g.ink.end(), 1) != g.ink.end()) << "no ink in " << c;
        }
    }
    // Letters that reach below the baseline, and some that must not.
    for (char c : std::string("gjpqy,;")) EXPECT_EQ(font.glyph(c).rows, font.height() + font.descent()) << c;
    // The full stop rests on the baseline, unlike the comma and semicolon above.
    for (char c : std::string("AZaz09.")) EXPECT_EQ(font.glyph(c).rows, font.height()) << c;
    // Digits are all one width, so counters do not jiggle as they change.
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(font.glyph(c).width, font.glyph('0').width) << c;
}

TEST(Font, AFontMustCoverPrintableAsciiAndKeepItsGrid) {
    // Gives the parser's message, or "no error" when the text was accepted, so a missing error
    // shows up as a readable mismatch.
    auto error = [](const std::string& text) {
        try {
            PixelFont::parse(text, "font/pixel.txt");
        } catch (const AssetError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Without a `height` line a glyph needs 7 rows, or 9 with the descent. The single row here is
    // too few, and the blame falls on the `glyph` line.
    EXPECT_THAT(error("glyph A\n#\n"), HasSubstr("font/pixel.txt:1: a glyph has 7 rows, or 9"));
    // The row `#x` is also wider than the one before it; the wrong character is what gets
    // reported.
    EXPECT_THAT(error("height 1\nglyph A\n#\n#x\n"), HasSubstr("font/pixel.txt:4: a glyph row is made of '#' and '.'"));
    EXPECT_THAT(error("height 1\nglyph A\n#\nglyph A\n#\n"), HasSubstr(":4: a second glyph for 'A'"));
    // The second quotation mark is not a closing one: it is itself a missing character, listed in
    // order after the exclamation mark. The list starts there because the space has been given.
    EXPECT_THAT(error("height 1\nglyph space\n.\n"), HasSubstr("no glyph for \"!\"#$%"));
    EXPECT_THAT(error("height 1\nwidth 5\n"), HasSubstr(":2: unknown key 'width'"));
}

// A font of one-pixel glyphs `height` rows high and no descent, with `glyphA` (its "glyph A"
// line and its rows) after the first `before` of the others, and the rest of them after it.
// Its "glyph A" is line 3 + before * (height + 1).
std::string fontAround(const std::string& glyphA, int height, int before) {
    std::string text = "height " + std::to_string(height) + "\ndescent 0\n";
    int written = 0;
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) {
        if (c == 'A') continue;
        // The count is compared before it grows, so 0 puts `glyphA` ahead of the first other glyph
        // and 40 puts it after forty of them.
        if (written++ == before) text += glyphA;
        // Space and semicolon go by name, because a line loses its trailing spaces and everything
        // from a semicolon on.
        text += std::string("glyph ") + (c == ' ' ? "space" : c == ';' ? "semicolon" : std::string(1, c)) + "\n";
        for (int row = 0; row < height; ++row) text += "#\n";
    }
    // The loop has no turn left in which to insert after the last glyph. Printable ASCII has 95
    // characters, 94 without 'A', so a `before` of 94 lands here and the text ends with `glyphA`.
    return before >= written ? text + glyphA : text;
}

// A font of one-pixel glyphs with `shape` as the glyph of 'A', at the end.
std::string fontWith(const std::string& shape, int height) { return fontAround("glyph A\n" + shape, height, 94); }

// A run joins the stroke above only if start and width both match. In the crossbar case the posts
// grow to two rows, the full-width bar ends them, and below it they begin again as separate
// strokes one row high.
TEST(Font, AGlyphsInkBecomesFewRectanglesEachRunJoinedToTheSameRunBelow) {
    struct Case {
        const char* what;
        const char* shape;
        int height;
        // The order counts too, as whole vectors are compared: strokes are listed by top row, then
        // from left to right.
        std::vector<InkRect> strokes;  // x, y, width, height
    } cases[] = {
        {"bars and a stem", "###\n.#.\n.#.\n###\n", 4, {{0, 0, 3, 1}, {1, 1, 1, 2}, {0, 3, 3, 1}}},
        {"two posts and a crossbar", "#.#\n#.#\n###\n#.#\n", 4,
         {{0, 0, 1, 2}, {2, 0, 1, 2}, {0, 2, 3, 1}, {0, 3, 1, 1}, {2, 3, 1, 1}}},
        // A run that starts where one above did but is wider does not join it.
        {"widening", ".#..\n.#..\n.###\n", 3, {{1, 0, 1, 2}, {1, 2, 3, 1}}},
        {"paper only", "..\n..\n", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The height must equal the number of rows in the shape, or parsing fails before any
        // strokes can be looked at.
        const PixelFont font = PixelFont::parse(fontWith(c.shape, c.height), "font/test.txt");
        const std::span<const InkRect> strokes = font.glyph('A').strokes;
        EXPECT_EQ(std::vector<InkRect>(strokes.begin(), strokes.end()), c.strokes);
    }
}

// Rows are read in bulk where their lines hold nothing but the row, and as lines otherwise;
// wide rows are read in parts. However a row is written and wherever it is, it is the same row.
TEST(Font, ARowIsTheSameRowHoweverItsLineIsWrittenAndWhereverItIs) {
    // The widths sit on both sides of eight and go up to the limit of sixteen. In the sixteen-wide
    // shape the run over columns 7 and 8 must come out as one stroke two pixels wide, not as two
    // split at the middle.
    struct Shape {
        const char* what;
        std::vector<std::string> rows;
        std::vector<InkRect> strokes;  // x, y, width, height
    } shapes[] = {
        {"narrow", {"#.#", "###", "#.#"}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 3, 1}, {0, 2, 1, 1}, {2, 2, 1, 1}}},
        {"eight wide", {"########", "#......#", "#......#"}, {{0, 0, 8, 1}, {0, 1, 1, 2}, {7, 1, 1, 2}}},
        {"nine wide", {"#########", ".#######.", "........#"}, {{0, 0, 9, 1}, {1, 1, 7, 1}, {8, 2, 1, 1}}},
        {"sixteen wide, a run across the middle",
         {"########........", ".......##.......", ".......##......#"},
         {{0, 0, 8, 1}, {7, 1, 2, 2}, {15, 2, 1, 1}}},
        // A repeated row grows the strokes above; one that differs again starts new ones.
        {"a row repeated, then changed", {"#.", "##", "##", "#."}, {{0, 0, 1, 1}, {0, 1, 2, 2}, {0, 3, 1, 1}}},
        {"paper between", {"##", "..", "##"}, {{0, 0, 2, 1}, {0, 2, 2, 1}}},
    };
    // Only the rows of 'A' are written in these ways; the other glyphs stay plain, so both ways of
    // reading meet within one font.
    const struct Writing {
        const char* what;
        std::string before, after;  // around each row on its line
    } writings[] = {
        {"plain", "", "\n"},           {"CR LF", "", "\r\n"},          {"spaces after", "", "   \n"},
        {"a tab after", "", "\t\n"},  {"a comment", "", " ; ink\n"}, {"spaces before", "  ", "\n"},
        {"a blank line after", "", "\n\n"},
    };
    for (const Shape& shape : shapes) {
        const int height = static_cast<int>(shape.rows.size());
        // The expected ink, one entry per pixel, row after row from the top: 1 for `#`, 0 for `.`.
        std::vector<uint8_t> ink;
        for (const std::string& row : shape.rows)
            for (char c : row) ink.push_back(c == '#' ? 1 : 0);
        for (const Writing& writing : writings) {
            std::string glyphA = "glyph A\n";
            for (const std::string& row : shape.rows) glyphA += writing.before + row + writing.after;
            // As the first glyph, 'A' has others after it; as the last, its rows run up to the end
            // of the text.
            for (const int before : {0, 94}) {
                SCOPED_TRACE(std::string(shape.what) + ", " + writing.what + (before ? ", last" : ", first"));
                const PixelFont font = PixelFont::parse(fontAround(glyphA, height, before), "font/test.txt");
                const Glyph& g = font.glyph('A');
                EXPECT_EQ(g.width, static_cast<int>(shape.rows[0].size()));
                EXPECT_EQ(g.rows, height);
                EXPECT_EQ(std::vector<uint8_t>(g.ink.begin(), g.ink.end()), ink);
                EXPECT_EQ(std::vector<InkRect>(g.strokes.begin(), g.strokes.end()), shape.strokes);
                // The neighbours must come through unharmed: 'B' is still one pixel wide with ink
                // in each of its rows.
                EXPECT_EQ(std::vector<uint8_t>(font.glyph('B').ink.begin(), font.glyph('B').ink.end()),
                          std::vector<uint8_t>(static_cast<size_t>(height), 1));
            }
        }
    }
}

TEST(Font, AMistakeAmongRowsReadInBulkNamesItsOwnLine) {
    struct Case {
        const char* what;
        std::string glyphA;  // in a font two rows high
        // The `glyph A` line itself is 1. A wrong row is blamed on its own line, but a wrong
        // number of rows on the `glyph` line.
        int line;            // counted from its "glyph A"
        const char* says;
    } cases[] = {
        {"narrower row", "glyph A\n##\n#\n", 3, "this row is 1 wide, the glyph's first row 2"},
        {"narrower wide row", "glyph A\n################\n###############\n", 3,
         "this row is 15 wide, the glyph's first row 16"},
        {"seventeen wide", "glyph A\n#################\n#################\n", 2, "glyphs are at most 16 pixels wide"},
        {"another character", "glyph A\n#.#\n#x#\n", 3, "a glyph row is made of '#' and '.'"},
        {"a space inside", "glyph A\n#.#\n# #\n", 3, "a glyph row is made of '#' and '.'"},
        {"a row too many", "glyph A\n#\n#\n#\n", 1, "a glyph has 2 rows, or 2 when it reaches below the baseline; this one has 3"},
        {"a row too many, CR LF", "glyph A\r\n#\r\n#\r\n#\r\n", 1,
         "a glyph has 2 rows, or 2 when it reaches below the baseline; this one has 3"},
    };
    for (const Case& c : cases) {
        for (const int before : {0, 40}) {
            SCOPED_TRACE(std::string(c.what) + (before ? ", later" : ", first"));
            // Two header lines come first, then three lines for each glyph ahead: its name and two
            // rows. For the narrower row after forty glyphs that makes 3 + 120 + 3 - 1 = 125, and
            // 5 when 'A' comes first.
            const int line = 3 + before * 3 + c.line - 1;
            try {
                PixelFont::parse(fontAround(c.glyphA, 2, before), "font/pixel.txt");
                ADD_FAILURE() << "no error";
            } catch (const AssetError& e) {
                EXPECT_EQ(e.line, line);
                EXPECT_THAT(e.what(), HasSubstr("font/pixel.txt:" + std::to_string(line) + ": " + c.says));
            }
        }
    }
}

TEST(Font, TheShippedFontsStrokesCoverItsInkExactlyOnce) {
    const PixelFont font = PixelFont::read(std::filesystem::path(HOPSHOT_CONTENT_DIR) / "font" / "pixel.txt");
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) {
        const Glyph& g = font.glyph(c);
        // Counts how many strokes lie over each pixel, indexed like the ink by y * width + x.
        std::vector<int> covered(g.ink.size(), 0);
        for (const InkRect& r : g.strokes)
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) ++covered[static_cast<size_t>(y * g.width + x)];
        // Ink is 1 and paper 0, so one comparison catches a gap (0 over ink), an overlap (2 over
        // ink) and a stroke that spills onto paper.
        for (size_t i = 0; i < g.ink.size(); ++i) EXPECT_EQ(covered[i], g.ink[i]) << c << " at " << i;
    }
}

TEST(AssetFiles, LinesLoseTheirCommentsSpacesAndBlanksAndKeepTheirNumbers) {
    const struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, std::string>> lines;
    } cases[] = {
        {"empty", "", {}},
        {"no newline at the end", "a\nb", {{1, "a"}, {2, "b"}}},
        {"comments and spaces", "; note\n\nkey 1 ; why\n  x\t\r\n;\n;;\ny;", {{3, "key 1"}, {4, "x"}, {7, "y"}}},
        {"a comment a few lines on, then another", "one\ntwo\nthree ; c\nfour\nfive;x\nsix",
         {{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}, {5, "five"}, {6, "six"}}},
        {"two comments on a line", "a;b;c\nd\n", {{1, "a"}, {2, "d"}}},
        {"CR LF and blank lines", "\r\n\r\n z \r\n\t\n", {{3, "z"}}},
        {"a CR inside a line stays", "a\rb\n", {{1, "a\rb"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, std::string>> lines;
        for (const AssetLine& line : assetLines(c.text)) lines.emplace_back(line.number, line.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(AssetFiles, AFileIsReadWholeByteForByte) {
    const TempFolder folder;
    std::string large;
    // The rows are numbered so that a piece lost, repeated or out of place would change the text,
    // which a uniform filler could hide.
    for (int i = 0; large.size() < 200000; ++i) large += "row " + std::to_string(i) + "\r\n";
    // The case with a zero byte gives its length of 6 explicitly; built from the literal alone,
    // the string would stop after its first character.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no newline at the end", "palette\nD #3fae4f"},
        {"zero bytes and carriage returns", std::string("a\0b\r\nc", 6)},
        {"larger than any read buffer", large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("file.txt", c.bytes);
        EXPECT_EQ(readAssetFile(folder.path() / "file.txt"), c.bytes);
    }
    try {
        readAssetFile(folder.path() / "missing.txt");
        ADD_FAILURE() << "a missing file was read";
    } catch (const AssetError& e) {
        // The whole message is compared: a missing file has no line number, and the path is
        // written with forward slashes on each platform.
        EXPECT_EQ(std::string(e.what()), (folder.path() / "missing.txt").generic_string() + ": cannot be read");
    }
}

}  // namespace
}  // namespace hop::test
