// Presentation costs beside bare SDL: start-up to the first presented frame, and drawing a
// full stage's sprites and texts. Both run on SDL's software renderer (and its dummy video
// driver for the window, unless SDL_VIDEODRIVER names another), so no display is needed.

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/Session.h"
#include "app/Window.h"
#include "engine/render/Art.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "platform/Components.h"
#include "platform/Registry.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace hop {
namespace {

void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A content folder with one empty scene, so start-up is measured apart from loading content;
// it goes when the benchmarks end.
const std::filesystem::path& blankContent() {
    struct Folder {
        std::filesystem::path path;
        Folder() : path(std::filesystem::temp_directory_path() / ("hopshot-bench-" + std::to_string(getpid()))) {
            std::filesystem::create_directories(path / "scenes");
            std::ofstream(path / "scenes" / "Blank.json")
                << R"({"scene": "Blank", "objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]})";
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

CommandLine windowCommand() {
    CommandLine c;
    c.scene = "Blank";
    c.sceneGiven = true;
    c.contentDirs.push_back(blankContent().string());
    c.windowWidth = 360;
    c.windowHeight = 640;
    c.dataDir = (blankContent() / "data").string();
    return c;
}

// The game's own start to its first presented frame: SDL, the window and its renderer, the
// session with its registry, the built-in content folder read and its Loading scene checked
// and built, and that scene's first frame run and presented through the game's renderer.
void StartupHopshot(benchmark::State& state) {
    useDummyDrivers();
    CommandLine command = windowCommand();
    command.scene = "Loading";
    command.contentDirs.clear();
    std::ostringstream err;
    for (auto _ : state) {
        auto game = std::make_unique<WindowedGame>(command, err);
        if (game->open() != 0) {
            state.SkipWithError(("cannot start the game: " + err.str()).c_str());
            break;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupHopshot)->Name("Startup/hopshot")->Unit(benchmark::kMillisecond);

// Another thread of the program, busy from before SDL starts until told to stop, as the game's
// loader is busy while SDL starts. It only spins, so what it costs the start is what the
// machine charges for a second busy thread, not any work of its own.
class BusyThread {
public:
    BusyThread() : thread_([this] {
        running_.store(true);
        while (!stop_.load(std::memory_order_relaxed)) {
        }
    }) {
        while (!running_.load()) std::this_thread::yield();
    }
    ~BusyThread() {
        stop();
        thread_.join();
    }
    void stop() { stop_.store(true, std::memory_order_relaxed); }
    BusyThread(const BusyThread&) = delete;
    BusyThread& operator=(const BusyThread&) = delete;

private:
    alignas(64) std::atomic<bool> running_{false};
    alignas(64) std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What any SDL program does before its first frame (init, a window, a renderer, one present),
// and reading the files the game reads to show its Loading scene's first frame: the scene, the
// template of its music player, the pictures of its bar and frog, and the font. Reading the
// bytes is all it does with them. With `busy`, another thread of the program spins while SDL
// starts.
void startBareSdl(benchmark::State& state, bool busy) {
    useDummyDrivers();
    const std::filesystem::path content = HOPSHOT_CONTENT_DIR;
    const std::filesystem::path files[] = {content / "scenes" / "Loading.json",
                                           content / "templates" / "LoadingMusic.json",
                                           content / "sprites" / "bar.txt", content / "sprites" / "frog.txt",
                                           content / "font" / "pixel.txt"};
    for (const auto& file : files) {
        if (!std::filesystem::is_regular_file(file)) {
            state.SkipWithError(("the Loading scene's files have changed: no " + file.filename().string()).c_str());
            return;
        }
    }
    for (auto _ : state) {
        std::optional<BusyThread> other;
        if (busy) {
            state.PauseTiming();
            other.emplace();
            state.ResumeTiming();
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        if (other) other->stop();
        SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 640,
                                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        std::size_t bytes = 0;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            bytes += text.size();
        }
        benchmark::DoNotOptimize(bytes);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        state.PauseTiming();
        other.reset();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        state.ResumeTiming();
    }
}
void StartupBaseline(benchmark::State& state) { startBareSdl(state, false); }
BENCHMARK(StartupBaseline)->Name("Startup/baseline")->Unit(benchmark::kMillisecond);
// The same start with a second thread busy while SDL starts, for the record: the difference to
// the baseline is what this machine charges any program that works beside SDL's start.
void StartupBusyBaseline(benchmark::State& state) { startBareSdl(state, true); }
BENCHMARK(StartupBusyBaseline)->Name("Startup/busy")->Unit(benchmark::kMillisecond);

// From the window on the screen to the first scene's first frame, reported on its own: the
// session and its registry, the content folders, the font, the scene file, its pictures and
// the synthesis of its sound effects (all on the game's thread here, as open() alone hands
// the first part to the loader). A blank scene, then the Showcase.
void loadFirstScene(benchmark::State& state, const char* scene) {
    useDummyDrivers();
    CommandLine command = windowCommand();
    command.scene = scene;
    std::ostringstream err;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<WindowedGame>(command, err);
        if (game->openWindow() != 0) {
            state.SkipWithError("cannot open the window");
            break;
        }
        state.ResumeTiming();
        if (game->loadFirstScene() != 0) {
            state.SkipWithError(("cannot load the scene: " + err.str()).c_str());
            break;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
void StartupContentBlank(benchmark::State& state) { loadFirstScene(state, "Blank"); }
void StartupContentShowcase(benchmark::State& state) { loadFirstScene(state, "Showcase"); }
BENCHMARK(StartupContentBlank)->Name("Startup/content-blank")->Unit(benchmark::kMillisecond);
BENCHMARK(StartupContentShowcase)->Name("Startup/content-showcase")->Unit(benchmark::kMillisecond);

// ----- A full stage -----

constexpr int kSprites = 300;
constexpr int kTexts = 20;
const char* const kPictures[] = {"frog", "car", "alien", "coin", "log", "star", "heart", "block", "cannon"};

struct StageSprite {
    std::string picture;
    float x, y, angle;
    Color tint;
    int layer;
};
struct StageText {
    std::string text;
    float x, y, size;  // logical pixels for the interface ones, units for the world ones
    bool interface;
};

// The same stage for both sides: sprites spread over the screen, one in ten turned, and
// score-like labels in the world and on the interface.
struct Stage {
    std::vector<StageSprite> sprites;
    std::vector<StageText> texts;
    Stage() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(-2.6f, 2.6f), down(-4.6f, 4.6f), shade(0.5f, 1.0f);
        for (int i = 0; i < kSprites; ++i)
            sprites.push_back({kPictures[i % std::size(kPictures)], across(random), down(random), i % 10 == 0 ? 20.0f : 0.0f,
                               Color{shade(random), shade(random), shade(random), i % 7 == 0 ? 0.5f : 1.0f}, i % 3});
        for (int i = 0; i < kTexts; ++i) {
            const bool ui = i % 2 == 0;
            texts.push_back({"SCORE " + std::to_string(10000 + i * 137), ui ? 360.0f : across(random),
                             ui ? 60.0f + 60.0f * static_cast<float>(i) : down(random), ui ? 28.0f : 0.3f, ui});
        }
    }
};

void RenderHopshot(benchmark::State& state) {
    const Stage stage;
    SessionOptions options;
    options.world.echoLog = false;
    Session session(options);
    World& world = *session.world;
    const Registry& r = session.registry;
    for (const StageSprite& s : stage.sprites) {
        ObjectSpec made;
        made.name = "Sprite";
        made.position = {s.x, s.y, 0};
        made.rotation = {0, 0, s.angle};
        made.components.push_back({r.find<Sprite>(),
                                   {{Json{{"sprite", s.picture},
                                          {"color", {s.tint.r, s.tint.g, s.tint.b, s.tint.a}},
                                          {"sortingLayer", s.layer}},
                                     -1}}});
        world.build(made);
    }
    for (const StageText& t : stage.texts) {
        ObjectSpec made;
        made.name = "Label";
        made.components.push_back({r.find<Text>(), {{Json{{"text", t.text}, {"size", t.size}}, -1}}});
        if (t.interface)
            made.components.push_back({r.find<UiRect>(),
                                       {{Json{{"anchor", "topLeft"}, {"offset", {t.x, t.y}}, {"size", {400, 40}}}, -1}}});
        else
            made.position = {t.x, t.y, 0};
        world.build(made);
    }
    Canvas canvas(720, 1280);
    Renderer renderer(canvas.renderer(), session.content, world.log());
    renderer.draw(world, session.pointer.layout);  // pictures and the font load here, not in the loop
    for (auto _ : state) {
        renderer.draw(world, session.pointer.layout);
        SDL_RenderFlush(canvas.renderer());
    }
    state.counters["sprites"] = renderer.stats().sprites;
    state.counters["glyphs"] = renderer.stats().glyphs;
}
BENCHMARK(RenderHopshot)->Name("Render/hopshot")->Unit(benchmark::kMicrosecond);

// The plain program: the same textures, tints and rectangles, worked out once, drawn with one
// SDL call each.
void RenderBaseline(benchmark::State& state) {
    const Stage stage;
    Canvas canvas(720, 1280);
    SDL_Renderer* sdl = canvas.renderer();
    const std::filesystem::path content = builtInContentFolder();

    struct Draw {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        Color tint;
    };
    std::map<std::string, std::pair<SDL_Texture*, Picture>> textures;
    auto texture = [&](const std::string& name) -> std::pair<SDL_Texture*, Picture>& {
        auto it = textures.find(name);
        if (it != textures.end()) return it->second;
        Picture p = readPicture(content / "sprites" / (name + ".txt"));
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
        SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return textures[name] = {t, std::move(p)};
    };
    std::vector<Draw> draws;
    std::vector<int> layers;
    for (const StageSprite& s : stage.sprites) {
        auto& [t, p] = texture(s.picture);
        const float w = static_cast<float>(p.width) * 8, h = static_cast<float>(p.height) * 8;  // 16 px a unit, 128 a unit
        draws.push_back({t, {0, 0, p.width, p.height}, {360 + s.x * 128 - w / 2, 640 - s.y * 128 - h / 2, w, h},
                         -s.angle, s.tint});
        layers.push_back(s.layer);
    }
    // Layer order, as a plain program would keep its lists.
    std::vector<size_t> order(draws.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return layers[a] < layers[b]; });

    const PixelFont font = PixelFont::read(content / "font" / "pixel.txt");
    const int rows = font.height() + font.descent();
    std::vector<uint32_t> atlas;
    std::vector<int> glyphX;
    int atlasWidth = 0;
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) glyphX.push_back(atlasWidth), atlasWidth += font.glyph(c).width + 1;
    atlas.assign(static_cast<size_t>(atlasWidth) * rows, 0);
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) {
        const Glyph& g = font.glyph(c);
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.ink[static_cast<size_t>(y * g.width + x)])
                    atlas[static_cast<size_t>(y * atlasWidth + glyphX[static_cast<size_t>(c - PixelFont::kFirst)] + x)] = 0xffffffffu;
    }
    SDL_Texture* fontTexture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, atlasWidth, rows);
    SDL_UpdateTexture(fontTexture, nullptr, atlas.data(), atlasWidth * 4);
    SDL_SetTextureBlendMode(fontTexture, SDL_BLENDMODE_BLEND);
    std::vector<Draw> glyphs;
    for (const StageText& t : stage.texts) {
        const float pixel = t.interface ? t.size / 7 : t.size / 7 * 128;
        // Centred on the label's anchor: the rectangle's centre, or the object's position.
        float x = (t.interface ? t.x : 360 + t.x * 128) - static_cast<float>(font.lineWidth(t.text)) * pixel / 2;
        const float y = (t.interface ? t.y : 640 - t.y * 128) - 3.5f * pixel;
        for (char c : t.text) {
            const Glyph& g = font.glyph(c);
            if (c != ' ')
                glyphs.push_back({fontTexture, {glyphX[static_cast<size_t>(c - PixelFont::kFirst)], 0, g.width, g.rows},
                                  {x, y, static_cast<float>(g.width) * pixel, static_cast<float>(g.rows) * pixel}, 0,
                                  Color{1, 1, 1, 1}});
            x += static_cast<float>(g.width + 1) * pixel;
        }
    }

    auto copy = [&](const Draw& d) {
        SDL_SetTextureColorMod(d.texture, static_cast<Uint8>(d.tint.r * 255), static_cast<Uint8>(d.tint.g * 255),
                               static_cast<Uint8>(d.tint.b * 255));
        SDL_SetTextureAlphaMod(d.texture, static_cast<Uint8>(d.tint.a * 255));
        if (d.angle != 0) {
            SDL_RenderCopyExF(sdl, d.texture, &d.src, &d.dst, d.angle, nullptr, SDL_FLIP_NONE);
        } else {
            const SDL_Rect r{static_cast<int>(d.dst.x), static_cast<int>(d.dst.y), static_cast<int>(d.dst.w),
                             static_cast<int>(d.dst.h)};
            SDL_RenderCopy(sdl, d.texture, &d.src, &r);
        }
    };
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (size_t i : order) copy(draws[i]);
        for (const Draw& g : glyphs) copy(g);
        SDL_RenderFlush(sdl);
    }
    for (auto& [name, entry] : textures) SDL_DestroyTexture(entry.first);
    SDL_DestroyTexture(fontTexture);
}
BENCHMARK(RenderBaseline)->Name("Render/baseline")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hop
