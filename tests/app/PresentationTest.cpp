// The hopshot binary's presentation: headless screenshots drawn without a display, the
// window loop on SDL's dummy video driver, and asset errors from --check-content.

#include "tests/support/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <thread>

namespace hop::test {
namespace {

using ::testing::HasSubstr;

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Presentation : public ::testing::Test {
protected:
    using Run = ProcessResult;

    /// Runs hopshot; with `stopAfter` it is sent SIGTERM (what closing the window sends on
    /// this platform) that long after it started.
    Run run(std::vector<std::string> args, std::chrono::milliseconds stopAfter = {}) {
        return runHopshot(std::move(args), scratch.path(), stopAfter);
    }

    /// A scene on a teal background whose middle square turns from red to blue after one second.
    void writeFixture() {
        content.write("sprites/red.txt", "palette\nr #ff0000\npixels\nrr\nrr\n");
        content.write("sprites/blue.txt", "palette\nb #0000ff\npixels\nbb\nbb\n");
        content.write("scenes/Fixture.json", R"({"scene": "Fixture", "objects": [
            {"name": "Camera", "components": [{"type": "Camera", "height": 10, "background": "#008080"}]},
            {"name": "Square", "components": [{"type": "Sprite", "sprite": "red", "pixelsPerUnit": 2},
                {"type": "SpriteAnimation", "frames": ["red", "blue"], "framesPerSecond": 1, "loop": false}]}
        ]})");
    }

    std::vector<std::string> headless(std::vector<std::string> extra) const {
        return headlessFixtureArgs(content.path(), scratch.path(), std::move(extra));
    }

    static Rgb pixelOf(const std::filesystem::path& png, int x, int y, int* width = nullptr, int* height = nullptr) {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        if (!loaded) return {-1, -1, -1};
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (width) *width = s->w;
        if (height) *height = s->h;
        const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        const Rgb rgb{p[0], p[1], p[2]};
        SDL_FreeSurface(s);
        return rgb;
    }

    TempFolder scratch, content;
};

TEST_F(Presentation, HeadlessScreenshotsShowTheFrameAtTheirTime) {
    writeFixture();
    const auto early = scratch.path() / "early.png", late = scratch.path() / "late.png";
    // Given out of order on purpose: each is taken at its own time.
    const Run r = run(headless({"--seconds", "2", "--screenshot", late.string() + "@1.5", "--screenshot",
                                early.string() + "@0.5"}));
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0;
    EXPECT_EQ(pixelOf(early, 360, 640, &w, &h), (Rgb{255, 0, 0}));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    EXPECT_EQ(pixelOf(late, 360, 640), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixelOf(late, 10, 10), (Rgb{0, 128, 128}));  // the camera's background
}

TEST_F(Presentation, AHeadlessScreenshotTakesTheWindowSizeAskedForLetterboxed) {
    writeFixture();
    struct Case {
        const char* window;
        int width, height;
        int squareX, squareY;  // the middle of the red square, 128 logical pixels wide
        int besideX, besideY;  // just outside it, on the background
        int barX, barY;        // a letterbox bar, or -1 for none
    } cases[] = {
        {"360x640", 360, 640, 180, 320, 180 + 40, 320, -1, -1},  // half size: the square is 64 across
        {"1280x720", 1280, 720, 640, 360, 640 + 45, 360, 100, 360},  // 405 wide between bars
    };
    for (const Case& c : cases) {
        const auto shot = scratch.path() / (std::string(c.window) + ".png");
        const Run r = run(headless({"--seconds", "0.5", "--window", c.window, "--screenshot", shot.string() + "@0.2"}));
        ASSERT_EQ(r.status, 0) << r.err;
        int w = 0, h = 0;
        EXPECT_EQ(pixelOf(shot, c.squareX, c.squareY, &w, &h), (Rgb{255, 0, 0})) << c.window;
        EXPECT_EQ(w, c.width) << c.window;
        EXPECT_EQ(h, c.height) << c.window;
        EXPECT_EQ(pixelOf(shot, c.besideX, c.besideY), (Rgb{0, 128, 128})) << c.window;
        if (c.barX >= 0) {
            EXPECT_NE(pixelOf(shot, c.barX, c.barY), (Rgb{0, 128, 128})) << c.window << ": the bar";
        }
    }
}

TEST_F(Presentation, AScreenshotDueAfterTheEndShowsTheLastFrameAndABadFileFails) {
    writeFixture();
    const auto after = scratch.path() / "after.png";
    const Run r = run(headless({"--frames", "3", "--screenshot", after.string() + "@60"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("last frame"));
    EXPECT_EQ(pixelOf(after, 360, 640), (Rgb{255, 0, 0}));

    const auto nowhere = scratch.path() / "no-such-folder" / "shot.png";
    const Run bad = run(headless({"--frames", "3", "--screenshot", nowhere.string() + "@0"}));
    EXPECT_EQ(bad.status, 2);
    EXPECT_THAT(bad.err, HasSubstr("shot.png"));
}

TEST_F(Presentation, TheWindowedGameRunsUntilItsWindowIsClosed) {
    // Under SDL's dummy video driver (set for every test) the window has no screen, but the
    // whole loop runs: events, frames, drawing, presenting, sound on the dummy audio device.
    writeFixture();
    const Run r = run({"--content", content.path().string(), "--scene", "Fixture", "--data-dir",
                       (scratch.path() / "data").string(), "--window", "360x640", "--no-vsync"},
                      std::chrono::milliseconds(1500));
    EXPECT_EQ(r.status, 0) << r.err;

    const Run missing = run({"--content", content.path().string(), "--scene", "Nowhere", "--data-dir",
                             (scratch.path() / "data").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("Nowhere"));
}

TEST_F(Presentation, CheckContentNamesABrokenSpriteFileAndLine) {
    writeFixture();
    content.write("sprites/broken.txt", "; a frog\npalette\ng #00ff00\npixels\nggg\ngg\n");
    const Run r = run({"--check-content", content.path().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("sprites/broken.txt:6: this row is 2 pixels wide, the first row 3"));
}

}  // namespace
}  // namespace hop::test
