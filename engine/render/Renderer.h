#pragma once
// Draws a world's scene with an SDL renderer: the camera's view of the sprites and world
// texts, then the interface canvas over it, all on the 720 × 1280 logical screen letterboxed
// into whatever output the renderer has. Pictures are scaled nearest-neighbour so pixel art
// stays crisp at any size.
//
// Draw order in the world: sorting layer, then order, then depth (larger z further back),
// then creation order. The interface draws over the world in creation order (parents before
// their children), and each object there shows its picture, then its slider, then its text.
// The service screens that are up draw over everything, bottom first.

#include "engine/render/Font.h"
#include "engine/input/Pointer.h"
#include "platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace hop {

class Content;
class Description;
class Log;
class World;
class SceneObject;
class ServiceScreen;
struct Sprite;
struct Text;
enum class TextAlign;

class Renderer {
public:
    struct Stats {
        int sprites = 0, texts = 0, glyphs = 0, interface = 0;
    };

    /// Draws through `sdl`, which the caller owns and keeps alive longer than this. Pictures
    /// and the font come from `content`; problems with them go to `log` once each.
    Renderer(SDL_Renderer* sdl, Content& content, Log& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Clears the whole output and draws the scene into its letterbox. Does not present.
    void draw(const World& world, const ScreenLayout& layout);
    /// Where the logical screen sat in the output at the last draw.
    const Letterbox& letterbox() const { return box_; }
    const Stats& stats() const { return stats_; }
    /// Forgets the loaded pictures (after the content changed).
    void forgetPictures();

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, border = 0;
        // Where the picture has no see-through pixel: all of it, and each of the nine parts its
        // border cuts it into (bit 3 × row + column). Those are drawn without blending.
        bool opaque = false;
        uint16_t opaqueParts = 0;
    };
    struct View {
        float centreX = 0, centreY = 0, unitsToLogical = 128;
    };
    struct WorldItem {
        int layer, order;
        float depth;
        uint32_t sequence;
        const SceneObject* object;
        const void* component;
        bool text;
    };

    const Texture* texture(const std::string& name);
    void loadFont();
    /// The glyphs as one white strip, for turned texts; made on first use, null when it cannot be.
    SDL_Texture* fontAtlas();
    void drawSprite(const SceneObject& object, const Sprite& sprite, const View& view);
    void drawInterface(const SceneObject& object, const ScreenLayout& layout);
    /// Draws a label whose anchor sits at `anchor` (output pixels); `pixel` is the size of one
    /// font pixel in output pixels.
    void drawLabel(const Text& text, Vec2 anchor, Vec2 pixel, float degrees);
    void drawLabel(std::string_view text, TextAlign align, const Color& colour, Vec2 anchor, Vec2 pixel, float degrees);
    void drawScreen(const ServiceScreen& screen);
    /// A label on a service screen: `at` in logical pixels, `size` a capital letter's height.
    void drawScreenText(std::string_view text, TextAlign align, const Color& colour, Vec2 at, float size);
    void drawPicture(const Texture& t, Vec2 topLeft, Vec2 size, const Color& colour);
    /// Copies that follow mix `t` with what is behind, unless it is `solid` there.
    static void blendFor(const Texture& t, bool solid);
    void fillRect(float left, float top, float width, float height, const Color& colour);
    void fillNotched(float left, float top, float width, float height, float notch, const Color& colour);

    SDL_Renderer* sdl_;
    Content& content_;
    Log& log_;
    Letterbox box_;
    Stats stats_;
    std::map<std::string, Texture, std::less<>> textures_;
    std::shared_ptr<const PixelFont> font_;
    SDL_Texture* fontAtlas_ = nullptr;
    std::vector<int> glyphX_;  // where each glyph starts in the atlas
    bool fontTried_ = false, atlasTried_ = false;
    std::vector<SDL_Rect> inkRects_;  // the strokes of the label being drawn
    std::vector<uint32_t> converted_;  // a picture's pixels on their way into a texture
    std::vector<WorldItem> items_;
    // The component types, compared by description so the scan needs no casts.
    const Description *camera_, *sprite_, *text_, *uiRect_, *image_, *button_, *slider_;
};

/// An off-screen canvas drawn by SDL's software renderer: headless screenshots and tests,
/// with no display needed.
class Canvas {
public:
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };
    /// Throws std::runtime_error when SDL cannot make the surface or the renderer.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    int width() const;
    int height() const;
    Rgb pixel(int x, int y) const;
    /// Writes the canvas as a PNG file; false (with SDL's reason in `error`) when it cannot.
    bool savePng(const std::filesystem::path& file, std::string& error) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

/// Writes what `renderer` has drawn so far (call before presenting) as a PNG file.
bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error);

}  // namespace hop
