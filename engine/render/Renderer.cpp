/*
 * Turns a world into SDL draw calls. draw() fits the letterbox, scans the objects for a camera,
 * sprites and texts, sorts and paints these, then lays the interface objects and service screens
 * over them. The letterbox is stored in box_ first, because the drawing helpers use it to turn
 * logical coordinates into output pixels. Pictures become textures on first use and stay cached by
 * name, failures included, until forgetPictures(); the font is tried once. Canvas offers a
 * software renderer over a surface in memory that can be read back or saved, and saveRendererPng
 * saves what a given renderer holds.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Art.h"
#include "engine/content/Content.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceScreen.h"
#include "platform/Components.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace hop {

namespace {

// In world units. It also stands in for a camera whose height is 0 or less, since draw() divides
// by the height.
constexpr float kDefaultCameraHeight = 10;
const Color kBlack{0, 0, 0, 1};
// The interface's own colours, for buttons without a picture and for sliders.
const Color kPanel{0.23f, 0.29f, 0.47f, 1};
// A switch blends from kTrack to kTrackOn by its value; other sliders paint kTrackOn over kTrack
// up to the value.
const Color kTrack{0.33f, 0.37f, 0.47f, 1};
const Color kTrackOn{0.25f, 0.68f, 0.31f, 1};
const Color kKnob{0.96f, 0.96f, 0.93f, 1};
// Painted first at the knob's full size; kKnob then covers all but a strip along the bottom, which
// reads as a shaded edge.
const Color kKnobShade{0.70f, 0.72f, 0.78f, 1};
// A held button darkens by this much; one that cannot be pressed dims.
constexpr float kPressedShade = 0.7f;
constexpr float kDisabledShade = 0.5f;

// Clamps before the cast, since a value outside 0 to 255 would not fit a byte. Halves round up:
// 0.5 gives 127.5, so 128. An alpha of 0.999 gives 255 and so passes for full strength where
// callers compare with 255.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Alpha is left alone, so a darkened or dimmed picture stays as see-through as it was.
Color shaded(Color c, float by) { return {c.r * by, c.g * by, c.b * by, c.a}; }

// The modulation stays on the texture after the copy, and cached textures are shared between
// objects, so each drawing path sets it anew before copying.
void modulate(SDL_Texture* t, const Color& c) {
    SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(t, channel(c.a));
}

// Rounds both edges, so that pictures side by side meet without seams or overlaps.
SDL_Rect snapped(float left, float top, float width, float height) {
    // The size comes from the rounded edges, not from rounding the size itself. Pieces at 0.4 and
    // 1.7, each 1.3 wide, become columns 0 to 2 and 2 to 3; rounding their widths to 1 would leave
    // column 1 empty. A piece from 0.6 to 1.4 ends up with no width.
    const int l = static_cast<int>(std::lround(left)), t = static_cast<int>(std::lround(top));
    return {l, t, static_cast<int>(std::lround(left + width)) - l, static_cast<int>(std::lround(top + height)) - t};
}

// The columns (or rows) a border cuts a picture into: where each starts and how wide it is.
void borderCuts(int size, int border, int (&at)[3], int (&length)[3]) {
    // A size of 16 with a border of 4 gives starts 0, 4, 12 and lengths 4, 8, 4. A border of half
    // the size or more leaves a middle length of zero or less, which both noSeeThrough and
    // drawPicture pass over.
    at[0] = 0, at[1] = border, at[2] = size - border;
    length[0] = border, length[1] = size - 2 * border, length[2] = border;
}

// Looks at the fourth byte of each pixel, its alpha, and stops at the first below 255. An empty
// rectangle counts as not solid. The rectangle has to lie inside the picture, as nothing here
// clips it.
bool noSeeThrough(const Picture& p, int left, int top, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (p.rgba[static_cast<size_t>(y * p.width + x) * 4 + 3] != 255) return false;
    return true;
}

// Whole turns count as upright: 360 and -720 both leave a rest of 0. The tolerance at both ends
// lets 359.9995 pass as upright too, which keeps such pictures on the path that snaps to whole
// pixels.
bool isTurned(float degrees) {
    const float rest = std::fmod(std::fabs(degrees), 360.0f);
    return rest > 1e-3f && rest < 360.0f - 1e-3f;
}

}  // namespace

// The descriptions are looked up once and later compared by address. The scans cast a component on
// the strength of that match alone, so each pointer has to belong to the type it is cast to. Font
// and pictures wait until drawing needs them.
Renderer::Renderer(SDL_Renderer* sdl, Content& content, Log& log) : sdl_(sdl), content_(content), log_(log) {
    const Registry& r = content.registry();
    camera_ = r.find<Camera>();
    sprite_ = r.find<Sprite>();
    text_ = r.find<Text>();
    uiRect_ = r.find<UiRect>();
    image_ = r.find<Image>();
    button_ = r.find<Button>();
    slider_ = r.find<Slider>();
}

// SDL destroys a renderer's textures along with it, so this has to run while sdl_ still exists, or
// the pointers freed here would already be dead.
Renderer::~Renderer() {
    forgetPictures();
    if (fontAtlas_) SDL_DestroyTexture(fontAtlas_);
}

// Also drops the empty entries of pictures that failed, so those names are tried, and logged,
// again. Pointers handed out by texture() are dead afterwards. The font and its atlas are kept.
void Renderer::forgetPictures() {
    for (auto& [name, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

// Gives null for a picture that cannot be drawn, now or on an earlier try. A pointer it returns
// stays good while other pictures load, because a std::map does not move its entries; only
// forgetPictures() and destruction end it.
const Renderer::Texture* Renderer::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.texture ? &it->second : nullptr;
    Texture& t = textures_[name];  // an empty entry stays when loading fails, so the log says it once
    std::unique_ptr<Picture> found;
    // Two kinds of failure end alike: a LoadError carries its own message, while a null result
    // means the name is unknown. Other exceptions pass through to the caller.
    try {
        found = content_.takePicture(name);
    } catch (const LoadError& e) {
        log_.write(e.what());
        return nullptr;
    }
    if (!found) {
        log_.write("No sprite named '" + name + "' to draw");
        return nullptr;
    }
    const Picture& picture = *found;
    // Kept in the layout renderers draw from without converting each pixel at each copy.
    t.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    if (!t.texture) {
        log_.write("Cannot make a texture for sprite '" + name + "': " + SDL_GetError());
        return nullptr;
    }
    const int pitch = picture.width * 4;
    // One 32-bit value per pixel, so the same pitch serves source and target. The buffer is a
    // member so that its storage is reused from picture to picture.
    converted_.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    // RGBA32 names the byte order red, green, blue, alpha on every machine, which agrees with
    // noSeeThrough reading alpha from the fourth byte.
    SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), pitch,
                      SDL_PIXELFORMAT_ARGB8888, converted_.data(), pitch);
    SDL_UpdateTexture(t.texture, nullptr, converted_.data(), pitch);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
    t.width = picture.width;
    t.height = picture.height;
    t.border = picture.border;
    // Worked out now because the picture's pixels are released when this function returns; later
    // only the flags are left to choose the blending.
    t.opaque = noSeeThrough(picture, 0, 0, picture.width, picture.height);
    // For a frame whose four corner parts alone have see-through pixels, bits 1, 3, 4, 5 and 7 are
    // set, which makes opaqueParts 186.
    if (t.border > 0) {
        int x[3], w[3], y[3], h[3];
        borderCuts(t.width, t.border, x, w);
        borderCuts(t.height, t.border, y, h);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                if (noSeeThrough(picture, x[col], y[row], w[col], h[row])) t.opaqueParts |= uint16_t(1u << (3 * row + col));
    }
    return &t;
}

// The flag goes up before the attempt, so a missing or broken font is logged once and not at every
// frame. font_ then stays null, and the callers of drawLabel test it first, as drawLabel uses it
// unchecked.
void Renderer::loadFont() {
    fontTried_ = true;
    try {
        font_ = content_.font();
    } catch (const LoadError& e) {
        log_.write(e.what());
        return;
    }
    if (!font_) log_.write("No font/pixel.txt in the content: texts are not drawn");
}

// Upright texts are filled in from the glyphs' strokes; a turned one needs the glyphs as a
// picture to turn, so the strip is made the first time one shows.
SDL_Texture* Renderer::fontAtlas() {
    // A failed attempt is remembered as well: later calls return the null pointer without building
    // the strip or logging again. font_ must be set before the first call.
    if (atlasTried_) return fontAtlas_;
    atlasTried_ = true;
    // One strip of white glyphs; colour comes from the texture's modulation.
    const int rows = font_->height() + font_->descent();
    // Glyphs sit side by side with one empty column after each: widths 3 and 5 start at 0 and 4,
    // and the next glyph at 10. glyphX_ is indexed by the character minus kFirst, so the order of
    // this loop matters.
    int width = 0;
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) {
        glyphX_.push_back(width);
        width += font_->glyph(c).width + 1;
    }
    // Zero is a fully see-through pixel, so only the ink set below shows when the strip is copied
    // with blending.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * rows, 0);
    for (char c = PixelFont::kFirst; c <= PixelFont::kLast; ++c) {
        const Glyph& g = font_->glyph(c);
        const int x0 = glyphX_[static_cast<size_t>(c - PixelFont::kFirst)];
        for (int y = 0; y < g.rows; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.ink[static_cast<size_t>(y * g.width + x)]) pixels[static_cast<size_t>(y * width + x0 + x)] = 0xffffffffu;
    }
    fontAtlas_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, rows);
    if (!fontAtlas_) {
        log_.write(std::string("Cannot make the font texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(fontAtlas_, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(fontAtlas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(fontAtlas_, SDL_ScaleModeNearest);
    return fontAtlas_;
}

// A colour of full alpha overwrites what is there, which needs no blending; one with no alpha
// draws nothing. Blend mode and colour are set at each call, so callers need not restore them.
void Renderer::fillRect(float left, float top, float width, float height, const Color& colour) {
    if (colour.a <= 0) return;
    SDL_SetRenderDrawBlendMode(sdl_, colour.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
    const SDL_Rect r = snapped(left, top, width, height);
    SDL_RenderFillRect(sdl_, &r);
}

// A rectangle with its corners cut square, the pixel-art way of rounding them.
void Renderer::fillNotched(float left, float top, float width, float height, float notch, const Color& colour) {
    // At most half of either side, so that no strip gets a negative size. A 120 by 48 rectangle
    // with a notch of 4 becomes a 112 by 48 middle and two sides of 4 by 40. The three do not
    // overlap, so a see-through colour is not laid on twice.
    notch = std::min({notch, width / 2, height / 2});
    fillRect(left + notch, top, width - 2 * notch, height, colour);
    fillRect(left, top + notch, notch, height - 2 * notch, colour);
    fillRect(left + width - notch, top + notch, notch, height - 2 * notch, colour);
}

void Renderer::draw(const World& world, const ScreenLayout& layout) {
    // The counts cover one draw. The letterbox is fitted again each time too, since the output may
    // have changed size, and it has to be ready before anything is placed.
    stats_ = {};
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(sdl_, &outW, &outH);
    box_ = Letterbox::fit(outW, outH, layout.width, layout.height);
    if (!fontTried_) loadFont();

    // The first active camera shows the world; without one, 10 units high around the origin.
    View view;
    Color background = kBlack;
    float cameraHeight = kDefaultCameraHeight;
    // Kept as a member so that its storage is reused. The entries point into the world's objects
    // and are used only within this call.
    items_.clear();
    uint32_t sequence = 0;
    bool cameraFound = false;
    for (const auto& owned : world.objects()) {
        const SceneObject& o = *owned;
        // Objects marked as destroyed can still be in the list, so they are passed over here and
        // again in the interface pass.
        if (!o.activeInHierarchy() || o.isDestroyed()) continue;
        bool onInterface = false;
        // An object with a UiRect is left out of the world pass as a whole: drawInterface draws
        // its Sprite and Text, which would otherwise show twice. A Camera on such an object is
        // ignored.
        for (const auto& c : o.components())
            if (&c->description() == uiRect_) onInterface = true;
        if (onInterface) continue;
        for (const auto& c : o.components()) {
            const Description* type = &c->description();
            // Cameras after the first one found are ignored. A height of 0 or less keeps the
            // default height, but the camera's position and background still count.
            if (type == camera_ && !cameraFound) {
                const auto& cam = static_cast<const Camera&>(*c);
                cameraFound = true;
                if (cam.height > 0) cameraHeight = cam.height;
                background = cam.background;
                const Vec3 p = o.position();
                view.centreX = p.x;
                view.centreY = p.y;
            } else if (type == sprite_) {
                const auto& s = static_cast<const Sprite&>(*c);
                if (s.visible && s.color.a > 0 && !s.sprite.empty())
                    items_.push_back({s.sortingLayer, s.order, o.position().z, sequence++, &o, c.get(), false});
            } else if (type == text_) {
                const auto& t = static_cast<const Text&>(*c);
                if (t.color.a > 0 && !t.text.empty())
                    items_.push_back({t.sortingLayer, t.order, o.position().z, sequence++, &o, c.get(), true});
            }
        }
    }
    // Logical pixels per world unit: a layout 1280 high with a camera height of 10 gives 128.
    view.unitsToLogical = layout.height / cameraHeight;

    // The whole output in the background colour, then the bars black: one pass over the
    // pixels that matter, however wide the window.
    SDL_RenderSetClipRect(sdl_, nullptr);
    // Alpha is fixed at 255, so a see-through camera background still clears to a solid colour.
    SDL_SetRenderDrawColor(sdl_, channel(background.r), channel(background.g), channel(background.b), 255);
    SDL_RenderClear(sdl_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    // The side bars take the full height, and the top and bottom bars only the width of the box,
    // so they do not overlap. With a box 720 wide at left 140 in an output 1000 wide, the right
    // bar starts at 860 and is 140 wide.
    const SDL_Rect bars[] = {{0, 0, box_.left, box_.outputHeight},
                             {box_.left + box_.width, 0, box_.outputWidth - box_.left - box_.width, box_.outputHeight},
                             {box_.left, 0, box_.width, box_.top},
                             {box_.left, box_.top + box_.height, box_.width, box_.outputHeight - box_.top - box_.height}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdl_, &bar);
    // From here on drawing is cut to the box, so that sprites reaching over its edge do not paint
    // the bars. The clip is lifted at the end, leaving the renderer open for whatever the caller
    // draws next.
    const SDL_Rect screen{box_.left, box_.top, box_.width, box_.height};
    SDL_RenderSetClipRect(sdl_, &screen);

    // std::sort may reorder equal items, so the sequence number settles ties; without it,
    // overlapping sprites of equal rank could swap places between frames.
    std::sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;  // further back first
        return a.sequence < b.sequence;
    });
    for (const WorldItem& item : items_) {
        // The flag records which type the untyped component pointer had when the item was added,
        // so it decides the cast.
        if (!item.text) {
            drawSprite(*item.object, *static_cast<const Sprite*>(item.component), view);
            continue;
        }
        const auto& text = *static_cast<const Text*>(item.component);
        if (!font_) continue;
        const Vec3 p = item.object->position();
        const Vec3 scale = item.object->worldScale();
        // The camera's position falls on the middle of the layout, and y is subtracted because
        // world y runs up while the screen's runs down. On a 720 by 1280 layout at 128 pixels a
        // unit, a point 1 right of the camera and 2 above it lands at 488, 384.
        const Vec2 at = box_.toOutput({layout.width / 2 + (p.x - view.centreX) * view.unitsToLogical,
                                       layout.height / 2 - (p.y - view.centreY) * view.unitsToLogical});
        // The text's size is shared out over the font's height: size 0.5 with a font 8 high at 128
        // pixels a unit makes each font pixel 8 logical pixels. Scales enter by absolute value, so
        // a negative one does not mirror the text.
        const float pixel = text.size / static_cast<float>(font_->height()) * view.unitsToLogical;
        drawLabel(text, at, {pixel * std::fabs(scale.x) * box_.scaleX(), pixel * std::fabs(scale.y) * box_.scaleY()},
                  -item.object->worldRotation().z);
    }

    // A second pass, so that the interface covers the whole world whatever the sorting layers say.
    // It follows the list's own order. The break keeps an object from being drawn twice, as
    // drawInterface gathers the components itself.
    for (const auto& owned : world.objects()) {
        const SceneObject& o = *owned;
        if (!o.activeInHierarchy() || o.isDestroyed()) continue;
        for (const auto& c : o.components())
            if (&c->description() == uiRect_) {
                drawInterface(o, layout);
                break;
            }
    }
    for (const ServiceScreen* screen : world.services().screens().showing()) drawScreen(*screen);
    SDL_RenderSetClipRect(sdl_, nullptr);
}

// ----- Service screens -----

void Renderer::drawScreenText(std::string_view label, TextAlign align, const Color& colour, Vec2 at, float size) {
    if (!font_ || label.empty() || colour.a <= 0) return;
    const Vec2 anchor = box_.toOutput(at);
    const float pixel = size / static_cast<float>(font_->height());
    drawLabel(label, align, colour, anchor, {pixel * box_.scaleX(), pixel * box_.scaleY()}, 0);
}

// Drawn in the order its header gives: background, pictures, texts, buttons, text field.
void Renderer::drawScreen(const ServiceScreen& screen) {
    // Corners are mapped as positions, but sizes are only scaled, since the letterbox's offset
    // must not be added to them.
    auto toOutput = [this](const ScreenRect& r, Vec2& topLeft, Vec2& size) {
        topLeft = box_.toOutput({r.left, r.top});
        size = {r.width * box_.scaleX(), r.height * box_.scaleY()};
    };
    Vec2 topLeft, size;
    fillRect(static_cast<float>(box_.left), static_cast<float>(box_.top), static_cast<float>(box_.width),
             static_cast<float>(box_.height), screen.background);
    for (const ScreenPicture& p : screen.pictures) {
        // An empty name asks for a plain coloured rectangle. A name that cannot be loaded draws
        // nothing, so a missing picture does not turn into a block of colour.
        const Texture* t = p.sprite.empty() ? nullptr : texture(p.sprite);
        toOutput(p.area, topLeft, size);
        if (t) drawPicture(*t, topLeft, size, p.color);
        else if (p.sprite.empty()) fillRect(topLeft.x, topLeft.y, size.x, size.y, p.color);
    }
    for (const ScreenText& t : screen.texts) drawScreenText(t.text, t.align, t.color, t.at, t.size);
    for (const ScreenButton& b : screen.buttons) {
        if (!b.visible) continue;
        toOutput(b.area, topLeft, size);
        const float shade = b.pressed ? kPressedShade : 1.0f;
        // A button without a face shows only its label, and being pressed does not change its
        // look, because the shade goes on the face alone.
        if (b.face) {
            if (b.sprite.empty()) fillNotched(topLeft.x, topLeft.y, size.x, size.y, size.y / 12, shaded(kPanel, shade));
            else if (const Texture* t = texture(b.sprite)) drawPicture(*t, topLeft, size, shaded(Color{}, shade));
        }
        drawScreenText(b.label, TextAlign::Center, b.labelColor, b.area.centre(), b.labelSize);
        ++stats_.interface;
    }
    if (const auto& f = screen.field) {
        toOutput(f->area, topLeft, size);
        fillNotched(topLeft.x, topLeft.y, size.x, size.y, size.y / 12, f->background);
        // The caret shows where typing goes: after the last letter.
        const float margin = f->size * 0.5f;
        // The caret is part of the label, so an empty field still shows it. The text starts half
        // its size in from the left edge: 20 logical pixels for size 40.
        drawScreenText(f->text + "_", TextAlign::Left, f->color, {f->area.left + margin, f->area.centre().y}, f->size);
    }
}

void Renderer::drawSprite(const SceneObject& object, const Sprite& sprite, const View& view) {
    const Texture* t = texture(sprite.sprite.name);
    // pixelsPerUnit is a divisor below, so values of 0 or less leave the sprite undrawn.
    if (!t || sprite.pixelsPerUnit <= 0) return;
    const Vec3 p = object.position();
    const Vec3 scale = object.worldScale();
    const Vec3 angles = object.worldRotation();
    // A turn about the vertical axis shows as a squeeze across (and a mirror past 90°);
    // one about the horizontal axis as a squeeze from top to bottom.
    const float across = static_cast<float>(t->width) / sprite.pixelsPerUnit * scale.x * std::cos(angles.y * kDegreesToRadians);
    // A picture 64 pixels high at 32 pixels a unit and scale 1 is 2 units high; turned 60° about
    // the horizontal axis it shows 1 unit high.
    const float down = static_cast<float>(t->height) / sprite.pixelsPerUnit * scale.y * std::cos(angles.x * kDegreesToRadians);
    const float k = view.unitsToLogical;
    // The drawn size is always positive. The signs stay in across and down, which choose the flips
    // further on.
    const float w = std::fabs(across) * k * box_.scaleX(), h = std::fabs(down) * k * box_.scaleY();
    // A sprite seen edge-on has almost no width or height, as its cosine is close to 0, and is not
    // worth a copy.
    if (w < 0.01f || h < 0.01f) return;
    const Vec2 centre = box_.toOutput({box_.logicalWidth / 2 + (p.x - view.centreX) * k,
                                       box_.logicalHeight / 2 - (p.y - view.centreY) * k});
    // Skip what lies wholly off the screen (the diagonal covers any turn).
    const float reach = std::hypot(w, h) / 2;
    // A sprite of 60 by 80 output pixels has a reach of 50, so with the box's left at 140 it is
    // skipped once its centre is left of 90. Skipped sprites are not counted.
    if (centre.x + reach < box_.left || centre.x - reach > box_.left + box_.width || centre.y + reach < box_.top ||
        centre.y - reach > box_.top + box_.height)
        return;

    modulate(t->texture, sprite.color);
    int flip = SDL_FLIP_NONE;
    // Two mirrorings cancel out: flipX together with a negative width shows the picture the right
    // way round.
    if (sprite.flipX != (across < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (down < 0) flip |= SDL_FLIP_VERTICAL;
    const float degrees = -angles.z;  // world angles turn anticlockwise; the screen's y runs down
    const bool turned = isTurned(degrees);
    // Turned and flipped copies always blend: a turn gives the picture see-through corners.
    blendFor(*t, !turned && flip == SDL_FLIP_NONE && t->opaque && channel(sprite.color.a) == 255);
    // Upright sprites snap to whole pixels so that tiles meet. Turned ones have no edges along the
    // pixel grid, so they keep their fractions and move smoothly. With no centre given, SDL turns
    // the copy about the middle of its rectangle.
    if (!turned) {
        const SDL_Rect dst = snapped(centre.x - w / 2, centre.y - h / 2, w, h);
        if (flip == SDL_FLIP_NONE) SDL_RenderCopy(sdl_, t->texture, nullptr, &dst);
        else SDL_RenderCopyEx(sdl_, t->texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    } else {
        const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        SDL_RenderCopyExF(sdl_, t->texture, nullptr, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    ++stats_.sprites;
}

void Renderer::drawLabel(const Text& text, Vec2 anchor, Vec2 pixel, float degrees) {
    drawLabel(text.text, text.align, text.color, anchor, pixel, degrees);
}

// Works in font pixels relative to the anchor and scales by `pixel` at the end. Upright labels
// gather the strokes of all glyphs and fill them in one call; turned ones copy each glyph from the
// atlas. The caller must have checked font_.
void Renderer::drawLabel(std::string_view label, TextAlign align, const Color& colour, Vec2 anchor, Vec2 pixel,
                         float degrees) {
    const std::vector<std::string_view> lines = textLines(label);
    // The last line adds only its height, not a whole step: three lines with a step of 10 and a
    // height of 7 make 27, so the first line starts 13.5 above the anchor and the block is centred
    // on it.
    const float blockHeight = static_cast<float>((static_cast<int>(lines.size()) - 1) * font_->lineStep() + font_->height());
    const bool turned = isTurned(degrees);
    SDL_Texture* atlas = turned ? fontAtlas() : nullptr;
    if (turned && !atlas) return;
    const float cosA = std::cos(degrees * kDegreesToRadians), sinA = std::sin(degrees * kDegreesToRadians);
    if (atlas) modulate(atlas, colour);
    inkRects_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = static_cast<float>(font_->lineWidth(lines[i]));
        // Each line is aligned by its own width: one 20 wide starts at 0, -10 or -20 for left,
        // centre and right.
        float x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? -width / 2 : -width;
        const float y = -blockHeight / 2 + static_cast<float>(i) * static_cast<float>(font_->lineStep());
        for (char c : lines[i]) {
            const Glyph& g = font_->glyph(c);
            if (c != ' ') {
                if (!turned) {
                    // Each stroke's edges are rounded on their own, as the font pixels fall.
                    for (const InkRect& r : g.strokes) {
                        const float left = anchor.x + (x + static_cast<float>(r.x)) * pixel.x;
                        const float top = anchor.y + (y + static_cast<float>(r.y)) * pixel.y;
                        inkRects_.push_back(snapped(left, top, static_cast<float>(r.width) * pixel.x,
                                                    static_cast<float>(r.height) * pixel.y));
                    }
                } else {
                    // Characters outside the strip take the slot of '?', which keeps the index
                    // within glyphX_.
                    const int index = (c < PixelFont::kFirst || c > PixelFont::kLast ? '?' : c) - PixelFont::kFirst;
                    const SDL_Rect src{glyphX_[static_cast<size_t>(index)], 0, g.width, g.rows};
                    const float gw = static_cast<float>(g.width) * pixel.x, gh = static_cast<float>(g.rows) * pixel.y;
                    // The glyph's centre is turned about the anchor, and SDL then turns the glyph
                    // about its own centre by the same angle; together the label turns as one
                    // rigid piece. At 90 degrees a centre 10 to the right of the anchor moves to
                    // 10 below it.
                    const float cx = x * pixel.x + gw / 2, cy = y * pixel.y + gh / 2;
                    const float rx = cx * cosA - cy * sinA, ry = cx * sinA + cy * cosA;
                    const SDL_FRect dst{anchor.x + rx - gw / 2, anchor.y + ry - gh / 2, gw, gh};
                    SDL_RenderCopyExF(sdl_, atlas, &src, &dst, degrees, nullptr, SDL_FLIP_NONE);
                }
                ++stats_.glyphs;
            }
            // Spaces come through here too: they draw nothing but still move the pen. A glyph 5
            // wide with a spacing of 1 moves it by 6.
            x += static_cast<float>(g.width + font_->spacing());
        }
    }
    // The list is empty for a turned label and for one of spaces only.
    if (!inkRects_.empty() && colour.a > 0) {
        SDL_SetRenderDrawBlendMode(sdl_, colour.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
        SDL_RenderFillRects(sdl_, inkRects_.data(), static_cast<int>(inkRects_.size()));
    }
    ++stats_.texts;
}

// Stretches a picture over a rectangle; a picture with a border keeps its edges at one scale
// (the smaller of the two stretches) and stretches only its middle.
void Renderer::blendFor(const Texture& t, bool solid) {
    // The mode stays on the cached texture, so it has to be set before each copy. Without blending
    // a copy overwrites what lies behind, which is right only where each pixel copied has full
    // alpha.
    SDL_SetTextureBlendMode(t.texture, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Renderer::drawPicture(const Texture& t, Vec2 topLeft, Vec2 size, const Color& colour) {
    modulate(t.texture, colour);
    // A colour with less alpha makes even solid pixels see-through, so the opaque flags count only
    // at full strength.
    const bool fullStrength = channel(colour.a) == 255;
    if (t.border <= 0) {
        blendFor(t, fullStrength && t.opaque);
        const SDL_Rect dst = snapped(topLeft.x, topLeft.y, size.x, size.y);
        SDL_RenderCopy(sdl_, t.texture, nullptr, &dst);
        return;
    }
    // A 32 by 32 picture with a border of 8 over 128 by 64 has stretches of 4 and 2, so the scale
    // is 2 and the edge 16. The corners keep their shape at 16 by 16, and the 16 by 16 middle is
    // stretched to 96 by 32.
    const float scale = std::min(size.x / static_cast<float>(t.width), size.y / static_cast<float>(t.height));
    const float edge = static_cast<float>(t.border) * scale;
    int srcX[3], srcW[3], srcY[3], srcH[3];
    borderCuts(t.width, t.border, srcX, srcW);
    borderCuts(t.height, t.border, srcY, srcH);
    const float dstX[] = {topLeft.x, topLeft.x + edge, topLeft.x + size.x - edge};
    const float dstW[] = {edge, size.x - 2 * edge, edge};
    const float dstY[] = {topLeft.y, topLeft.y + edge, topLeft.y + size.y - edge};
    const float dstH[] = {edge, size.y - 2 * edge, edge};
    // The solid parts first, then the see-through ones: the parts do not overlap, so the order
    // does not show, and the blending changes once.
    for (const bool solid : {true, false}) {
        blendFor(t, solid);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // Leaves out parts with nothing to copy or nowhere to go, such as the middle when
                // the two edges use up the whole size.
                if (srcW[col] <= 0 || srcH[row] <= 0 || dstW[col] <= 0 || dstH[row] <= 0) continue;
                // Each part falls into exactly one of the two passes. When the colour is
                // see-through, all of them wait for the blended pass.
                if ((fullStrength && (t.opaqueParts >> (3 * row + col) & 1u)) != solid) continue;
                const SDL_Rect src{srcX[col], srcY[row], srcW[col], srcH[row]};
                const SDL_Rect dst = snapped(dstX[col], dstY[row], dstW[col], dstH[row]);
                SDL_RenderCopy(sdl_, t.texture, &src, &dst);
            }
    }
}

// Expects an object with a UiRect, as draw() makes sure, since rect is used without a test. If a
// component type occurs twice, the last one is drawn.
void Renderer::drawInterface(const SceneObject& o, const ScreenLayout& layout) {
    const UiRect* rect = nullptr;
    const Image* image = nullptr;
    const Sprite* sprite = nullptr;
    const Button* button = nullptr;
    const Slider* slider = nullptr;
    const Text* text = nullptr;
    for (const auto& c : o.components()) {
        const Description* type = &c->description();
        if (type == uiRect_) rect = static_cast<const UiRect*>(c.get());
        else if (type == image_) image = static_cast<const Image*>(c.get());
        else if (type == sprite_) sprite = static_cast<const Sprite*>(c.get());
        else if (type == button_) button = static_cast<const Button*>(c.get());
        else if (type == slider_) slider = static_cast<const Slider*>(c.get());
        else if (type == text_) text = static_cast<const Text*>(c.get());
    }
    // The object's scale grows or shrinks its rectangle about the centre (a button's pop).
    const Vec3 scale = o.worldScale();
    const ScreenRect placed = layout.place(*rect);
    const Vec2 mid = placed.centre();
    // A 200 by 80 rectangle at scale 1.1 becomes 220 by 88, and its corner moves out by 10 and 4,
    // so the centre stays put.
    const float w = placed.width * std::fabs(scale.x), h = placed.height * std::fabs(scale.y);
    const Vec2 topLeft = box_.toOutput({mid.x - w / 2, mid.y - h / 2});
    const Vec2 size{w * box_.scaleX(), h * box_.scaleY()};
    ++stats_.interface;

    float shade = 1;
    // Not being interactable outranks being pressed. The shade goes on the picture or panel, not
    // on the slider or the text.
    if (button) shade = !button->interactable ? kDisabledShade : button->pressed ? kPressedShade : 1.0f;
    float alpha = 1;  // sliders and bare buttons fade with the object's picture
    auto picture = [&](const SpriteRef& ref, const Color& colour) {
        // Stored before the early return, so a picture with no alpha hides the slider along with
        // itself.
        alpha = colour.a;
        if (colour.a <= 0) return;
        if (ref.empty()) {
            fillRect(topLeft.x, topLeft.y, size.x, size.y, shaded(colour, shade));
        } else if (const Texture* t = texture(ref.name)) {
            drawPicture(*t, topLeft, size, shaded(colour, shade));
        }
    };
    // The first visible one wins: Image, then Sprite. The panel is only for a button with neither,
    // so a button whose visible picture is fully see-through or cannot be loaded gets no panel in
    // its place.
    if (image && image->visible) picture(image->sprite, image->color);
    else if (sprite && sprite->visible) picture(sprite->sprite, sprite->color);
    else if (button) fillNotched(topLeft.x, topLeft.y, size.x, size.y, size.y / 12, shaded(kPanel, shade));

    if (slider && alpha > 0) {
        auto faded = [&](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
        // Keeps the fill and the knob on the track whatever the value holds.
        const float value = std::clamp(slider->value, 0.0f, 1.0f);
        if (slider->positions == 2) {
            // A switch: a track that lights up when on, and a knob at one end.
            const float th = std::min(size.y, size.x / 2);
            const float top = topLeft.y + (size.y - th) / 2;
            const float unit = th / 8;
            // A value between 0 and 1 blends the track's colour and places the knob part of the
            // way, so a gradual change shows as a slide.
            fillNotched(topLeft.x, top, size.x, th, unit, faded(lerp(kTrack, kTrackOn, value)));
            const float knob = th - 2 * unit;
            const float kx = topLeft.x + unit + value * (size.x - 2 * unit - knob);
            fillNotched(kx, top + unit, knob, knob, unit, faded(kKnobShade));
            fillNotched(kx, top + unit, knob, knob - unit, unit, faded(kKnob));
        } else {
            // The track is a quarter of the height but at least 2 output pixels. For 300 by 40 it
            // is 10 high and the knob 32; at value 0.5 the knob starts at 134, centred on 150. At
            // the ends half the knob hangs over the track.
            const float th = std::max(size.y / 4, 2.0f);
            const float top = topLeft.y + (size.y - th) / 2;
            fillNotched(topLeft.x, top, size.x, th, th / 4, faded(kTrack));
            fillNotched(topLeft.x, top, size.x * value, th, th / 4, faded(kTrackOn));
            const float knob = size.y * 0.8f;
            const float kx = topLeft.x + value * size.x - knob / 2;
            fillNotched(kx, topLeft.y + (size.y - knob) / 2, knob, knob, knob / 8, faded(kKnobShade));
            fillNotched(kx, topLeft.y + (size.y - knob) / 2, knob, knob - knob / 8, knob / 8, faded(kKnob));
        }
    }

    // The text depends on its own colour only, so it shows even when the picture has no alpha.
    if (text && font_ && text->color.a > 0 && !text->text.empty()) {
        const float x = text->align == TextAlign::Left ? topLeft.x : text->align == TextAlign::Right ? topLeft.x + size.x
                                                                                                     : topLeft.x + size.x / 2;
        const float pixel = text->size / static_cast<float>(font_->height());
        drawLabel(*text, {x, topLeft.y + size.y / 2},
                  {pixel * std::fabs(scale.x) * box_.scaleX(), pixel * std::fabs(scale.y) * box_.scaleY()},
                  -o.worldRotation().z);
    }
}

// ----- Canvas -----

Canvas::Canvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("cannot make a canvas: ") + SDL_GetError());
    // The renderer draws into the surface's own memory, which is where pixel() and savePng() read
    // from.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        // The destructor does not run when a constructor throws, so the surface has to be freed
        // here.
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());
    }
}

Canvas::~Canvas() {
    // The renderer goes first, because it draws into the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

int Canvas::width() const { return surface_->w; }
int Canvas::height() const { return surface_->h; }

Canvas::Rgb Canvas::pixel(int x, int y) const {
    // A point outside the canvas reads as black instead of touching memory beyond the surface.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    // Rows are stepped by the pitch in bytes, which may be more than four times the width.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
    const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    // Alpha sits in the top byte and is dropped: 0xff4080c0 gives red 0x40, green 0x80 and blue
    // 0xc0.
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

bool Canvas::savePng(const std::filesystem::path& file, std::string& error) const {
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

// On failure `error` holds the reason from SDL or SDL_image; on success it is left as it was.
bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (!ok) error = SDL_GetError();
    else if (IMG_SavePNG(shot, file.string().c_str()) != 0) ok = false, error = IMG_GetError();
    // Reached whether reading and saving worked or not, so the surface is freed on both paths; the
    // earlier returns happen before it exists.
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace hop
