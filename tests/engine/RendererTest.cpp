// What the renderer puts on the screen, read back pixel by pixel from SDL's software renderer:
// sprites where the camera puts them, tints and alpha, draw order, the letterbox, texts, and
// the interface's pictures and button looks, and the window's presenter.

#include "engine/render/Renderer.h"
#include "engine/render/Video.h"
#include "tests/support/SceneFixture.h"

#include "platform/Components.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace hop::test {
namespace {

using Rgb = Canvas::Rgb;

constexpr Rgb kBlack{0, 0, 0};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A white square of 4 × 4 pixels: one world unit at 4 pixels a unit.
        game.file("sprites/white.txt", "palette\nw #ffffff\npixels\nwwww\nwwww\nwwww\nwwww\n");
        game.file("sprites/bar.txt", "palette\nw #ffffff\npixels\nwwww\n");
        std::ifstream font(std::filesystem::path(HOPSHOT_CONTENT_DIR) / "font" / "pixel.txt");
        std::stringstream text;
        text << font.rdbuf();
        game.file("font/pixel.txt", text.str());
    }

    /// Draws the running scene into a canvas of this size and keeps it for reading.
    const Canvas& draw(int width = 720, int height = 1280) {
        renderer.reset();  // its textures belong to the old canvas's renderer
        canvas = std::make_unique<Canvas>(width, height);
        renderer = std::make_unique<Renderer>(canvas->renderer(), game.session().content, game.world().log());
        renderer->draw(game.world(), game.session().pointer.layout);
        return *canvas;
    }

    Rgb at(int x, int y) const { return canvas->pixel(x, y); }
    /// Blending and shading round to the nearest step either way.
    static bool near(Rgb got, Rgb want) {
        return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1;
    }

    SceneFixture game;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Renderer> renderer;
};

std::string camera(float height, float x, float y, const char* background) {
    std::ostringstream s;
    s << R"({"name": "Cam", "position": [)" << x << ", " << y << R"(], "components": [{"type": "Camera", "height": )"
      << height << R"(, "background": ")" << background << R"("}]})";
    return s.str();
}

TEST_F(RendererTest, ASpriteSitsWhereTheCameraPutsItInItsTint) {
    struct Case {
        const char* what;
        std::string cameraObject;  // empty: no camera
        const char* spriteAt;
        Rgb background;
        int left, top, size;  // the expected square, in logical pixels
    } cases[] = {
        // A 10-unit camera: one unit is 128 pixels; its centre (1, 0.5) is the screen's.
        {"offset camera", camera(10, 1, 0.5f, "#102030"), "[2, 1.5]", {0x10, 0x20, 0x30}, 424, 448, 128},
        // Twice the height shows everything half as large.
        {"taller view", camera(20, 0, 0, "#102030"), "[-2, -1]", {0x10, 0x20, 0x30}, 360 - 128 - 32, 640 + 64 - 32, 64},
        // No camera: 10 units high around the origin, on black.
        {"no camera", "", "[0, 0]", kBlack, 296, 576, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string objects = "[";
        if (!c.cameraObject.empty()) objects += c.cameraObject + ",";
        objects += R"({"name": "Square", "position": )" + std::string(c.spriteAt) +
                   R"(, "components": [{"type": "Sprite", "sprite": "white", "pixelsPerUnit": 4, "color": "#ff8000"}]}])";
        game.scene("S", objects);
        game.reset();
        game.start("S");
        draw();
        const Rgb tint{255, 128, 0};
        const int right = c.left + c.size - 1, bottom = c.top + c.size - 1, midY = c.top + c.size / 2;
        EXPECT_EQ(at(c.left, c.top), tint);
        EXPECT_EQ(at(right, bottom), tint);
        EXPECT_EQ(at(c.left - 1, midY), c.background);
        EXPECT_EQ(at(right + 1, midY), c.background);
        EXPECT_EQ(at(c.left + 4, c.top - 1), c.background);
        EXPECT_EQ(at(c.left + 4, bottom + 1), c.background);
    }
}

TEST_F(RendererTest, AlphaBlendsOverWhatIsBehind) {
    game.scene("S", "[" + camera(10, 0, 0, "#000000") + R"(,
        {"name": "Green", "components": [{"type": "Sprite", "sprite": "white", "pixelsPerUnit": 4, "color": "#00ff00"}]},
        {"name": "Glass", "position": [0.5, 0], "components": [
            {"type": "Sprite", "sprite": "white", "pixelsPerUnit": 4, "color": [1, 0, 0, 0.25]}]}
    ])");
    game.start("S");
    draw();
    EXPECT_TRUE(near(at(320, 640), {0, 255, 0}));     // green alone
    EXPECT_TRUE(near(at(400, 640), {64, 191, 0}));    // a quarter of red over green
    EXPECT_TRUE(near(at(460, 640), {64, 0, 0}));      // a quarter of red over black
}

TEST_F(RendererTest, DrawOrderIsLayerThenOrderThenDepthThenCreation) {
    struct Case {
        const char* what;
        const char* first;   // extra Sprite settings and position of the red square, made first
        const char* second;  // and of the blue one, made second
        Rgb top;
    } cases[] = {
        {"made later draws over", R"("position": [0, 0, 0])", R"("position": [0, 0, 0])", {0, 0, 255}},
        {"higher layer", R"("position": [0, 0, 0], "layer": 1)", R"("position": [0, 0, 0])", {255, 0, 0}},
        {"higher order", R"("position": [0, 0, 0], "order": 2)", R"("position": [0, 0, 0], "order": 1)", {255, 0, 0}},
        {"nearer (smaller z)", R"("position": [0, 0, -1])", R"("position": [0, 0, 0])", {255, 0, 0}},
        {"order beats depth", R"("position": [0, 0, 5], "order": 1)", R"("position": [0, 0, -5])", {255, 0, 0}},
        {"layer beats order", R"("position": [0, 0, 0], "order": 9)", R"("position": [0, 0, 0], "layer": 1)", {0, 0, 255}},
        {"hidden draws nothing", R"("position": [0, 0, 0])", R"("position": [0, 0, 0], "visible": false)", {255, 0, 0}},
    };
    auto square = [](const char* name, const char* colour, const std::string& extra) {
        // Split the case's text into the object's position and the Sprite's own settings.
        std::string position = extra.substr(0, extra.find(']') + 1);
        std::string settings = extra.substr(position.size());
        auto replace = [&](const std::string& from, const std::string& to) {
            for (size_t at; (at = settings.find(from)) != std::string::npos;) settings.replace(at, from.size(), to);
        };
        replace("\"layer\"", "\"sortingLayer\"");
        return std::string(R"({"name": ")") + name + "\", " + position +
               R"(, "components": [{"type": "Sprite", "sprite": "white", "pixelsPerUnit": 4, "color": ")" + colour + "\"" +
               settings + "}]}";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.scene("S", "[" + square("Red", "#ff0000", c.first) + ", " + square("Blue", "#0000ff", c.second) + "]");
        game.reset();
        game.start("S");
        draw();
        EXPECT_EQ(at(360, 640), c.top);
    }
}

TEST_F(RendererTest, TheScreenIsLetterboxedIntoAnyOutputWithBlackBars) {
    game.scene("S", "[" + camera(10, 0, 0, "#204060") + R"(,
        {"name": "Square", "components": [{"type": "Sprite", "sprite": "white", "pixelsPerUnit": 4}]}])");
    game.start("S");
    const Rgb sky{0x20, 0x40, 0x60}, white{255, 255, 255};
    // A wide window: the screen is 720 high, 405 across, centred; bars left and right.
    draw(1280, 720);
    EXPECT_EQ(renderer->letterbox().left, 437);
    EXPECT_EQ(renderer->letterbox().width, 405);
    EXPECT_EQ(at(436, 100), kBlack);
    EXPECT_EQ(at(437, 100), sky);
    EXPECT_EQ(at(841, 100), sky);
    EXPECT_EQ(at(842, 100), kBlack);
    EXPECT_EQ(at(640, 360), white);  // the world's origin is still the screen's middle
    EXPECT_EQ(at(640 + 40, 360), sky);  // and the square shrank with the screen (72 across)
    // A tall window: bars above and below.
    draw(720, 2000);
    EXPECT_EQ(at(360, 359), kBlack);
    EXPECT_EQ(at(360, 360), sky);
    EXPECT_EQ(at(360, 1639), sky);
    EXPECT_EQ(at(360, 1640), kBlack);
    EXPECT_EQ(at(360, 1000), white);
}

TEST_F(RendererTest, TurnsAboutDepthAndSpinsAboutTheVerticalAxis) {
    struct Case {
        const char* rotation;
        Rgb atRight, atTop;  // pixels 50 to the right of the centre and 50 above it
    } cases[] = {
        {"0", {255, 255, 255}, kBlack},     // 128 across, 32 high
        {"90", kBlack, {255, 255, 255}},    // turned upright
        {"[0, 60, 0]", kBlack, kBlack},     // spun: cos 60° leaves half the width, 64 across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        game.scene("S", std::string(R"([{"name": "Bar", "rotation": )") + c.rotation +
                            R"(, "components": [{"type": "Sprite", "sprite": "bar", "pixelsPerUnit": 4}]}])");
        game.reset();
        game.start("S");
        draw();
        EXPECT_EQ(at(360, 640), (Rgb{255, 255, 255}));
        EXPECT_EQ(at(410, 640), c.atRight);
        EXPECT_EQ(at(360, 590), c.atTop);
    }
    EXPECT_EQ(at(360 + 28, 640), (Rgb{255, 255, 255}));  // the spun bar still reaches 32 out
    EXPECT_EQ(at(360 + 36, 640), kBlack);
}

TEST_F(RendererTest, TextsAreDrawnWithThePixelFontInTheirColourAndAlignment) {
    // "I" is three font pixels across: a bar, a stem, a bar. At size 70 a font pixel is 10
    // logical pixels and the glyph is 30 across and 70 high.
    game.scene("S", R"([
        {"name": "Middle", "components": [{"type": "UiRect", "size": [300, 100]},
                                          {"type": "Text", "text": "I", "size": 70, "color": "#ffcc00"}]},
        {"name": "Left", "components": [{"type": "UiRect", "offset": [0, -300], "size": [300, 100]},
                                        {"type": "Text", "text": "I", "size": 70, "align": "left", "color": "#ffcc00"}]},
        {"name": "Right", "components": [{"type": "UiRect", "offset": [0, 300], "size": [300, 100]},
                                         {"type": "Text", "text": "I", "size": 70, "align": "right", "color": "#ffcc00"}]}
    ])");
    game.start("S");
    draw();
    const Rgb ink{0xff, 0xcc, 0x00};
    // Centred at (360, 640): x 345 to 375, y 605 to 675.
    EXPECT_EQ(at(348, 608), ink);     // top bar
    EXPECT_EQ(at(348, 620), kBlack);  // beside the stem
    EXPECT_EQ(at(360, 640), ink);     // stem
    EXPECT_EQ(at(372, 672), ink);     // bottom bar
    EXPECT_EQ(at(343, 608), kBlack);
    EXPECT_EQ(at(377, 608), kBlack);
    // Left-aligned from the rectangle's left edge (210); right-aligned to its right edge (510).
    EXPECT_EQ(at(212, 308), ink);
    EXPECT_EQ(at(207, 308), kBlack);
    EXPECT_EQ(at(508, 908), ink);
    EXPECT_EQ(at(512, 908), kBlack);
    EXPECT_EQ(renderer->stats().texts, 3);
}

TEST_F(RendererTest, ATurnedTextTurnsItsGlyphsAndAFadedOneBlends) {
    // "I" at size 70 is 30 across and 70 high about (360, 640); a quarter turn lays it down.
    game.scene("S", R"([
        {"name": "Turned", "rotation": [0, 0, 90], "components": [{"type": "UiRect", "size": [300, 100]},
                                                                  {"type": "Text", "text": "I", "size": 70, "color": "#ffcc00"}]},
        {"name": "Faded", "components": [{"type": "UiRect", "offset": [0, 300], "size": [300, 100]},
                                         {"type": "Text", "text": "I", "size": 70, "color": [1, 1, 1, 0.5]}]}
    ])");
    game.start("S");
    draw();
    const Rgb ink{0xff, 0xcc, 0x00};
    EXPECT_EQ(at(360, 640), ink);
    EXPECT_EQ(at(330, 640), ink);     // the stem, lying across
    EXPECT_EQ(at(360, 620), kBlack);  // where the upright stem would be
    EXPECT_TRUE(near(at(360, 940), {128, 128, 128}));  // half white over black
    EXPECT_EQ(at(348, 920), kBlack);  // beside the stem
    EXPECT_EQ(renderer->stats().glyphs, 2);
}

TEST_F(RendererTest, WorldTextsScaleWithTheCamera) {
    game.scene("S", R"([{"name": "Sign", "components": [{"type": "Text", "text": "I", "size": 1}]}])");
    game.start("S");
    draw();
    // One unit is 128 pixels, so the glyph is 128 high and 3/7 of that across, centred.
    const Rgb white{255, 255, 255};
    EXPECT_EQ(at(360, 640), white);
    EXPECT_EQ(at(340, 582), white);   // the top bar
    EXPECT_EQ(at(340, 640), kBlack);  // beside the stem
    EXPECT_EQ(at(360, 570), kBlack);  // above the letter
    EXPECT_EQ(at(360, 708), kBlack);  // below it
}

TEST_F(RendererTest, ButtonsDarkenWhileHeldAndDimWhenTheyCannotBePressed) {
    game.scene("S", R"([
        {"name": "Go", "components": [{"type": "UiRect", "size": [200, 100]},
                                      {"type": "Image", "color": "#ffffff"}, {"type": "Button"}]},
        {"name": "Off", "components": [{"type": "UiRect", "offset": [0, 300], "size": [200, 100]},
                                       {"type": "Image", "color": "#ffffff"}, {"type": "Button", "interactable": false}]}
    ])");
    World& world = game.start("S");
    draw();
    EXPECT_EQ(at(360, 640), (Rgb{255, 255, 255}));
    EXPECT_TRUE(near(at(360, 940), {128, 128, 128}));
    game.session().pointer.queue({PointerInput::Event::Kind::Down, 1, {360, 640}, {}});
    world.runFrame(1.0f / 60);
    draw();
    EXPECT_TRUE(near(at(360, 640), {179, 179, 179}));
    game.session().pointer.queue({PointerInput::Event::Kind::Up, 1, {360, 640}, {}});
    world.runFrame(1.0f / 60);
    draw();
    EXPECT_EQ(at(360, 640), (Rgb{255, 255, 255}));
}

TEST_F(RendererTest, AnInterfacePictureWithABorderKeepsItsEdgesSharp) {
    // Red corners, green edges, a white middle.
    game.file("sprites/frame.txt", "border 1\npalette\nr #ff0000\ng #00ff00\nw #ffffff\npixels\nrgr\ngwg\nrgr\n");
    game.scene("S", R"([{"name": "Panel", "components": [{"type": "UiRect", "size": [300, 60]},
                                                           {"type": "Image", "sprite": "frame"}]}])");
    game.start("S");
    draw();
    // The smaller stretch is 20 (60 / 3), so each edge is 20 pixels; the rectangle runs from
    // (210, 610) to (510, 670).
    EXPECT_EQ(at(215, 615), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(235, 615), (Rgb{0, 255, 0}));  // the top edge stretches across, not down
    EXPECT_EQ(at(360, 640), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(505, 665), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(485, 665), (Rgb{0, 255, 0}));
}

TEST_F(RendererTest, SeeThroughPixelsShowWhatIsBehindAndSolidOnesCoverIt) {
    // A frame whose corners are see-through, and a sprite whose right half is.
    game.file("sprites/round.txt", "border 1\npalette\ng #00ff00\nw #ffffff\npixels\n.g.\ngwg\n.g.\n");
    game.file("sprites/half.txt", "palette\nw #ffffff\npixels\nw.\n");
    game.scene("S", "[" + camera(10, 0, 0, "#336699") + R"(,
        {"name": "Half", "position": [0, 2], "components": [{"type": "Sprite", "sprite": "half", "pixelsPerUnit": 1}]},
        {"name": "Panel", "components": [{"type": "UiRect", "size": [300, 60]}, {"type": "Image", "sprite": "round"}]}
    ])");
    game.start("S");
    draw();
    const Rgb behind{0x33, 0x66, 0x99};
    // The panel runs from (210, 610) to (510, 670), its edges 20 pixels.
    EXPECT_EQ(at(215, 615), behind);
    EXPECT_EQ(at(505, 665), behind);
    EXPECT_EQ(at(235, 615), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(215, 640), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(360, 640), (Rgb{255, 255, 255}));
    // The sprite is 2 units across about (360, 384): white on the left, the background on the right.
    EXPECT_EQ(at(300, 384), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(420, 384), behind);
}

// The window's own path, on SDL's dummy video driver: a wide window letterboxes the screen,
// the presenter saves the frame it shows when asked (F12), and fullscreen switches both ways.
TEST(Window, ThePresenterShowsTheFrameAndSavesItAsAScreenshot) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        SceneFixture game;
        game.file("sprites/white.txt", "palette\nw #ffffff\npixels\nw\n");
        game.scene("S", R"([{"name": "Cam", "components": [{"type": "Camera", "background": "#336699"}]},
                            {"name": "Dot", "components": [{"type": "Sprite", "sprite": "white", "pixelsPerUnit": 1}]}])");
        VideoOptions options;
        options.width = 640;
        options.height = 360;
        Display display(options);
        World& world = game.start("S");
        Renderer renderer(display.renderer(), game.session().content, world.log());
        Presenter presenter(display, renderer, game.session().pointer.layout);
        world.addSystem(presenter);

        const auto file = game.folder.path() / "shot.png";
        presenter.requestScreenshot(file);
        world.runFrame(1.0f / 60);
        int w = 0, h = 0, outW = 0, outH = 0;
        display.sizes(w, h, outW, outH);
        SDL_Surface* shot = IMG_Load(file.string().c_str());
        ASSERT_NE(shot, nullptr) << IMG_GetError();
        EXPECT_EQ(shot->w, outW);
        EXPECT_EQ(shot->h, outH);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
        auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return Rgb{p[0], p[1], p[2]};
        };
        EXPECT_EQ(pixel(5, outH / 2), kBlack);                       // a bar
        EXPECT_EQ(pixel(outW / 2, 5), (Rgb{0x33, 0x66, 0x99}));      // the sky
        EXPECT_EQ(pixel(outW / 2, outH / 2), (Rgb{255, 255, 255}));  // the dot at the origin
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(shot);
        EXPECT_TRUE(std::any_of(world.logLines().begin(), world.logLines().end(),
                                [](const std::string& l) { return l.find("Screenshot saved") != std::string::npos; }));

        display.toggleFullscreen();
        EXPECT_TRUE(SDL_GetWindowFlags(display.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        display.toggleFullscreen();
        EXPECT_FALSE(SDL_GetWindowFlags(display.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        game.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace hop::test
