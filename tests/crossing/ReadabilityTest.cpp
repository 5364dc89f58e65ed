// How the crossing stages and the title read on a phone, worked out from the art and the
// scene data as the engine loads them (never from a screenshot): the contrast of the frog, of
// every button symbol and of every text against what lies behind it, the fit of every label
// on its button or panel at 720x1280 and at 360x640, and the hop's "+1" starting beside the
// frog rather than over it.
//
// Contrast is the WCAG ratio of relative luminances, (lighter + 0.05) / (darker + 0.05).
// A picture stands for its main colour, the colour most of its opaque pixels have: the frog
// for its body, a log for its bark, a button for its face. What lies behind a text is
// composited the way the renderer blends: the camera's background, then every world sprite
// under the point in draw order, then every interface picture under it in creation order,
// each tinted by its colour and laid over with its alpha.

#include "tests/crossing/ShippedStages.h"

#include "crossing/CrocControl.h"
#include "crossing/CtrlButtons.h"
#include "crossing/FroggyControl.h"
#include "crossing/RowMarkerAutoPosition.h"
#include "crossing/TimeBonusManager.h"
#include "crossing/turtControl.h"
#include "engine/input/Pointer.h"
#include "engine/render/Art.h"
#include "engine/render/Font.h"
#include "platform/Components.h"
#include "platform/Find.h"
#include "platform/SceneObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace hop::test {
namespace {

constexpr double kSymbolContrast = 3.0;  // button symbols and the frog
constexpr double kTextContrast = 4.5;    // every text
constexpr float kLabelMargin = 12;       // logical pixels between a label and its frame

// ----- Colour -----

struct Rgb {
    double r = 0, g = 0, b = 0;
};

double linear(double channel) { return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4); }
double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
/// `top` laid over `below` with `alpha`, blended in the picture's own values as SDL does.
Rgb over(Rgb top, double alpha, Rgb below) {
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha)};
}
Rgb tinted(Rgb c, const Color& tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b}; }
Rgb rgbOf(const Color& c) { return {c.r, c.g, c.b}; }
std::string hex(Rgb c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return out;
}

// ----- Pictures and the font, read from the content -----

class Art {
public:
    explicit Art(Content& content) : content_(content) {}

    const Picture& picture(const std::string& name) {
        auto it = pictures_.find(name);
        if (it == pictures_.end()) {
            const auto file = content_.spriteFile(name);
            if (!file) throw std::runtime_error("no sprite " + name);
            it = pictures_.emplace(name, readPicture(*file)).first;
        }
        return it->second;
    }

    /// The colour most of the picture's opaque pixels have, and its alpha (the most frequent
    /// pixel of all when none is opaque, as with a soft light).
    std::pair<Rgb, double> main(const std::string& name) {
        const Picture& p = picture(name);
        std::map<uint32_t, int> opaque, all;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t px = p.pixel(x, y);
                if ((px & 0xff) == 0) continue;
                ++all[px];
                if ((px & 0xff) == 0xff) ++opaque[px];
            }
        const auto& counts = opaque.empty() ? all : opaque;
        uint32_t best = 0;
        int most = -1;
        for (const auto& [px, n] : counts)
            if (n > most) best = px, most = n;
        return {Rgb{(best >> 24) / 255.0, ((best >> 16) & 0xff) / 255.0, ((best >> 8) & 0xff) / 255.0},
                (best & 0xff) / 255.0};
    }
    Rgb mainColour(const std::string& name) { return main(name).first; }

    /// The pixel of the picture that stands out most from `below` once laid over it.
    Rgb strongestOver(const std::string& name, const Color& tint, Rgb below) {
        const Picture& p = picture(name);
        Rgb strongest = below;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const uint32_t px = p.pixel(x, y);
                const Rgb c{(px >> 24) / 255.0, ((px >> 16) & 0xff) / 255.0, ((px >> 8) & 0xff) / 255.0};
                const Rgb laid = over(tinted(c, tint), (px & 0xff) / 255.0 * tint.a, below);
                if (contrast(laid, below) > contrast(strongest, below)) strongest = laid;
            }
        return strongest;
    }

    /// How many of the picture's pixels at each edge, along its middle row and column, come
    /// before its main colour: the frame drawn round its face.
    struct Frame {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    Frame frame(const std::string& name) {
        const Picture& p = picture(name);
        const Rgb face = mainColour(name);
        auto isFace = [&](int x, int y) {
            const uint32_t px = p.pixel(x, y);
            const Rgb c{(px >> 24) / 255.0, ((px >> 16) & 0xff) / 255.0, ((px >> 8) & 0xff) / 255.0};
            return (px & 0xff) == 0xff && c.r == face.r && c.g == face.g && c.b == face.b;
        };
        Frame f;
        const int midY = p.height / 2, midX = p.width / 2;
        while (f.left < p.width && !isFace(f.left, midY)) ++f.left;
        while (f.right < p.width && !isFace(p.width - 1 - f.right, midY)) ++f.right;
        while (f.top < p.height && !isFace(midX, f.top)) ++f.top;
        while (f.bottom < p.height && !isFace(midX, p.height - 1 - f.bottom)) ++f.bottom;
        return f;
    }

    const PixelFont& font() {
        if (!font_) {
            for (const auto& folder : content_.folders())
                if (std::filesystem::exists(folder / "font" / "pixel.txt"))
                    font_ = std::make_unique<PixelFont>(PixelFont::read(folder / "font" / "pixel.txt"));
            if (!font_) throw std::runtime_error("no font in the content");
        }
        return *font_;
    }

private:
    Content& content_;
    std::map<std::string, Picture> pictures_;
    std::unique_ptr<PixelFont> font_;
};

// ----- Where things are on the screen -----

struct Box {
    float left, top, right, bottom;  // logical pixels, y down
};

/// The ink of a label: its lit font pixels only, for a label whose anchor point is `at` and
/// whose font pixel is `pixel` logical pixels.
Box inkOf(const PixelFont& font, const Text& text, Vec2 at, float pixel) {
    const std::vector<std::string_view> lines = textLines(text.text);
    const float block = static_cast<float>((static_cast<int>(lines.size()) - 1) * font.lineStep() + font.height());
    Box ink{1e9f, 1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < lines.size(); ++i) {
        const float width = static_cast<float>(font.lineWidth(lines[i]));
        float x = text.align == TextAlign::Left ? 0 : text.align == TextAlign::Center ? -width / 2 : -width;
        const float y = -block / 2 + static_cast<float>(i) * static_cast<float>(font.lineStep());
        for (char c : lines[i]) {
            const Glyph& g = font.glyph(c);
            for (int row = 0; row < g.rows; ++row)
                for (int col = 0; col < g.width; ++col)
                    if (g.ink[static_cast<size_t>(row * g.width + col)]) {
                        ink.left = std::min(ink.left, at.x + (x + static_cast<float>(col)) * pixel);
                        ink.right = std::max(ink.right, at.x + (x + static_cast<float>(col + 1)) * pixel);
                        ink.top = std::min(ink.top, at.y + (y + static_cast<float>(row)) * pixel);
                        ink.bottom = std::max(ink.bottom, at.y + (y + static_cast<float>(row + 1)) * pixel);
                    }
            x += static_cast<float>(g.width + font.spacing());
        }
    }
    return ink;
}

/// One scene on the 720 x 1280 logical screen, as the renderer lays it out.
class Screen {
public:
    Screen(SceneFixture& game, Art& art) : game_(game), art_(art), layout_(game.session().pointer.layout) {}

    World& world() { return game_.world(); }

    Box rectOf(const SceneObject& o) {
        const ScreenRect r = layout_.place(*o.get<UiRect>());
        return {r.left, r.top, r.left + r.width, r.top + r.height};
    }
    Vec2 centreOf(const SceneObject& o) {
        const Box b = rectOf(o);
        return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    }
    /// The ink of an interface label, as drawn at its rectangle's middle.
    Box uiInk(const SceneObject& o) {
        const Text& text = *o.get<Text>();
        const Box r = rectOf(o);
        const float x = text.align == TextAlign::Left ? r.left : text.align == TextAlign::Right ? r.right : (r.left + r.right) / 2;
        return inkOf(art_.font(), text, {x, (r.top + r.bottom) / 2}, text.size / static_cast<float>(art_.font().height()));
    }

    float unitsToLogical() { return layout_.height / camera().height; }
    Vec2 toScreen(Vec3 world) {
        const Vec3 c = cameraObject().position();
        return {layout_.width / 2 + (world.x - c.x) * unitsToLogical(), layout_.height / 2 - (world.y - c.y) * unitsToLogical()};
    }
    /// A world sprite's picture on the screen.
    Box spriteBox(const SceneObject& o, const Sprite& s) {
        const Picture& p = art_.picture(s.sprite.name);
        const Vec3 scale = o.worldScale();
        const float w = static_cast<float>(p.width) / s.pixelsPerUnit * std::fabs(scale.x) * unitsToLogical();
        const float h = static_cast<float>(p.height) / s.pixelsPerUnit * std::fabs(scale.y) * unitsToLogical();
        const Vec2 c = toScreen(o.position());
        return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
    }
    /// The ink of a world label.
    Box worldInk(const SceneObject& o) {
        const Text& text = *o.get<Text>();
        const float pixel = text.size / static_cast<float>(art_.font().height()) * unitsToLogical() * std::fabs(o.worldScale().y);
        return inkOf(art_.font(), text, toScreen(o.position()), pixel);
    }

    static bool onInterface(const SceneObject& o) { return o.get<UiRect>() != nullptr; }
    static bool shown(const SceneObject& o) { return o.activeInHierarchy() && !o.isDestroyed(); }

    /// What the world shows at a screen point beneath anything drawn at `drawnAt` (sorting
    /// layer, order, depth, creation) or later.
    Rgb worldAt(Vec2 point, std::optional<std::tuple<int, int, float, size_t>> drawnAt = {}) {
        struct Item {
            std::tuple<int, int, float, size_t> key;
            Rgb colour;
            double alpha;
        };
        std::vector<Item> items;
        size_t sequence = 0;
        for (const auto& owned : world().objects()) {
            const SceneObject& o = *owned;
            if (!shown(o) || onInterface(o)) continue;
            ++sequence;
            if (&o == wanderer_) continue;
            const Sprite* s = o.get<Sprite>();
            if (!s || !s->visible || s->color.a <= 0 || s->sprite.empty()) continue;
            const Box b = spriteBox(o, *s);
            if (point.x < b.left || point.x >= b.right || point.y < b.top || point.y >= b.bottom) continue;
            const auto key = std::make_tuple(s->sortingLayer, s->order, -o.position().z, sequence);
            if (drawnAt && !(key < *drawnAt)) continue;
            const auto [colour, alpha] = art_.main(s->sprite.name);
            items.push_back({key, tinted(colour, s->color), alpha * s->color.a});
        }
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
        Rgb at = rgbOf(camera().background);
        if (const Sprite* light = wanderer_ ? wanderer_->get<Sprite>() : nullptr)
            at = art_.strongestOver(light->sprite.name, light->color, at);
        for (const Item& i : items) at = over(i.colour, i.alpha, at);
        return at;
    }

    /// What lies behind an interface label: the world, then the interface pictures drawn
    /// before its text (its own picture among them) under its middle.
    Rgb behindUiText(const SceneObject& label) {
        const Vec2 point = centreOf(label);
        Rgb at = worldAt(point);
        for (const auto& owned : world().objects()) {
            const SceneObject& o = *owned;
            if (!shown(o) || !onInterface(o)) continue;
            const Box b = rectOf(o);
            const bool under = point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom;
            const Image* image = o.get<Image>();
            if (under && image && image->visible && image->color.a > 0) {
                const Rgb face = image->sprite.empty() ? Rgb{1, 1, 1} : art_.mainColour(image->sprite.name);
                at = over(tinted(face, image->color), image->color.a, at);
            }
            if (&o == &label) break;
        }
        return at;
    }

    /// A picture that wanders over the whole background (the title's light): its strongest
    /// pixel is taken to lie behind everything, wherever it is now.
    void wandersEverywhere(const SceneObject* object) { wanderer_ = object; }

    SceneObject& cameraObject() {
        for (const auto& o : world().objects())
            if (shown(*o) && o->get<Camera>()) return *o;
        throw std::runtime_error("no camera");
    }
    const Camera& camera() { return *cameraObject().get<Camera>(); }

private:
    SceneFixture& game_;
    Art& art_;
    ScreenLayout layout_;
    const SceneObject* wanderer_ = nullptr;
};

/// Every interface label shown now, in creation order.
std::vector<SceneObject*> uiLabels(World& world, const SceneObject* within = nullptr) {
    std::vector<SceneObject*> out;
    for (const auto& o : world.objects()) {
        if (!Screen::shown(*o) || !Screen::onInterface(*o)) continue;
        const Text* t = o->get<Text>();
        if (!t || t->text.empty() || t->color.a <= 0) continue;
        bool inside = within == nullptr;
        for (const SceneObject* p = o.get(); p && !inside; p = p->parent()) inside = p == within;
        if (inside) out.push_back(o.get());
    }
    return out;
}

/// A button's symbol (an arrow, a pause sign) has one or two characters; the rest are texts.
bool isSymbol(const Text& t) { return t.text.size() <= 2; }

// ----- What the stages and the title show -----

/// One screen of a shipped scene: its scene, and the display switched on over it, if any.
struct View {
    const char* scene;
    const char* display;  // shown over the scene; its labels are the ones checked
};

void PrintTo(const View& v, std::ostream* os) { *os << v.scene << (v.display ? std::string(" ") + v.display : ""); }

std::string viewName(const ::testing::TestParamInfo<View>& info) {
    return std::string(info.param.scene) + (info.param.display ? info.param.display : "Play");
}

/// The scene with its display switched on, run until its motion has settled.
std::unique_ptr<SceneFixture> showing(const View& v) {
    auto game = shippedScene(v.scene);
    game->runSeconds(2.5);
    if (v.display) {
        game->find(v.display).setActive(true);
        game->runFrames(1);
    }
    return game;
}

// The crossing stage's screens and the title.
const View kViews[] = {
    {"Crossing1", nullptr},          {"Crossing1", "GameOverDisplay"}, {"Crossing1", "StageClearDisplay"},
    {"Crossing1", "PauseDialog"},    {"Crossing1", "LeaveDialog"},     {"Title", nullptr},
};

class Labels : public ::testing::TestWithParam<View> {};
class Texts : public ::testing::TestWithParam<View> {};

// Every text shown stands at 4.5:1 against what lies behind it, every button symbol at 3:1.
TEST_P(Texts, StandOutFromWhatLiesBehindThem) {
    const auto game = showing(GetParam());
    Art art(game->session().content);
    Screen screen(*game, art);
    screen.wandersEverywhere(game->world().findByName("BG_Light"));
    auto check = [](const SceneObject& label, const Text& text, Rgb behind) {
        const double ratio = contrast(over(rgbOf(text.color), text.color.a, behind), behind);
        EXPECT_GE(ratio, isSymbol(text) ? kSymbolContrast : kTextContrast)
            << label.name() << " \"" << text.text << "\" " << hex(rgbOf(text.color)) << " on " << hex(behind);
    };
    const SceneObject* within = GetParam().display ? &game->find(GetParam().display) : nullptr;
    const auto labels = uiLabels(game->world(), within);
    ASSERT_FALSE(labels.empty());
    for (SceneObject* label : labels) check(*label, *label->get<Text>(), screen.behindUiText(*label));
    if (within) return;
    // The scene's own texts (a stage's score, clock and stage name) over what the world draws
    // before them.
    for (const auto& o : game->world().objects()) {
        const Text* t = o->get<Text>();
        if (!Screen::shown(*o) || Screen::onInterface(*o) || !t || t->text.empty() || t->color.a <= 0) continue;
        const Box ink = screen.worldInk(*o);
        const Vec2 mid{(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};
        check(*o, *t, screen.worldAt(mid, std::make_tuple(t->sortingLayer, t->order, -o->position().z, SIZE_MAX)));
    }
}

// Every interface label lies inside the face of the button or panel it is drawn on, clear of
// its frame by a margin (inside a plain strip with no frame, wholly within it), and a label
// drawn on no picture keeps that margin from every picture, switch and scene picture near it
// (the title's name above the dino's strip); at both phone sizes, in the whole pixels the
// renderer snaps to.
TEST_P(Labels, FitTheirFramesWithAMarginAtPhoneSizes) {
    const auto game = showing(GetParam());
    Art art(game->session().content);
    Screen screen(*game, art);
    const SceneObject* within = GetParam().display ? &game->find(GetParam().display) : nullptr;
    struct Face {
        const SceneObject* object;
        size_t drawn;  // place in the interface's drawing order
        Box inner;     // logical pixels
        bool framed;   // a picture with a frame; a plain fill has none
    };
    std::vector<Face> faces;
    std::vector<Box> shapes;
    std::map<const SceneObject*, size_t> drawn;
    for (const auto& o : game->world().objects()) {
        if (!Screen::shown(*o)) continue;
        drawn[o.get()] = drawn.size();
        if (!Screen::onInterface(*o)) {
            // The scene's own pictures, but for what lies behind everything (a background light).
            const Sprite* s = o->get<Sprite>();
            if (s && s->visible && s->color.a > 0 && !s->sprite.empty() && s->sortingLayer >= 0)
                shapes.push_back(screen.spriteBox(*o, *s));
            continue;
        }
        const Box r = screen.rectOf(*o);
        const Image* image = o->get<Image>();
        if (image && image->visible && image->color.a > 0 && image->sprite.empty())
            faces.push_back({o.get(), drawn[o.get()], r, false});
        if (image && image->visible && image->color.a > 0 && !image->sprite.empty()) {
            const Picture& p = art.picture(image->sprite.name);
            const Art::Frame f = art.frame(image->sprite.name);
            const float w = r.right - r.left, h = r.bottom - r.top;
            // A bordered picture keeps its edge at one scale, the smaller of the two stretches.
            const float sx = p.border > 0 ? std::min(w / static_cast<float>(p.width), h / static_cast<float>(p.height))
                                          : w / static_cast<float>(p.width);
            const float sy = p.border > 0 ? sx : h / static_cast<float>(p.height);
            faces.push_back({o.get(), drawn[o.get()],
                             {r.left + static_cast<float>(f.left) * sx, r.top + static_cast<float>(f.top) * sy,
                              r.right - static_cast<float>(f.right) * sx, r.bottom - static_cast<float>(f.bottom) * sy},
                             true});
            if (w < 700) shapes.push_back(r);  // screen-wide shades frame nothing
        }
        if (const Slider* slider = o->get<Slider>(); slider && slider->positions == 2) {
            const float th = std::min(r.bottom - r.top, (r.right - r.left) / 2);
            const float top = (r.top + r.bottom - th) / 2;
            shapes.push_back({r.left, top, r.right, top + th});
        }
    }
    for (int outputWidth : {720, 360}) {
        const Letterbox box = Letterbox::fit(outputWidth, outputWidth * 16 / 9);
        const float margin = kLabelMargin * box.scaleX();
        auto out = [&](Box b) {  // the renderer's whole pixels
            const Vec2 a = box.toOutput({b.left, b.top}), c = box.toOutput({b.right, b.bottom});
            return Box{static_cast<float>(std::lround(a.x)), static_cast<float>(std::lround(a.y)),
                       static_cast<float>(std::lround(c.x)), static_cast<float>(std::lround(c.y))};
        };
        for (SceneObject* label : uiLabels(game->world(), within)) {
            SCOPED_TRACE(std::string(label->name()) + " at " + std::to_string(outputWidth) + " wide");
            const Box ink = out(screen.uiInk(*label));
            const Vec2 mid = screen.centreOf(*label);
            const Face* on = nullptr;  // the last picture drawn under the label's middle, before its text
            for (const Face& f : faces) {
                const Box r = screen.rectOf(*f.object);
                if (f.drawn <= drawn[label] && mid.x >= r.left && mid.x < r.right && mid.y >= r.top && mid.y < r.bottom)
                    on = &f;
            }
            if (on) {
                // Clear of a frame by the margin; within a plain strip, wholly inside it.
                const Box inner = out(on->inner);
                const float needed = on->framed ? margin : 0;
                EXPECT_GE(ink.left - inner.left, needed) << "on " << on->object->name();
                EXPECT_GE(inner.right - ink.right, needed) << "on " << on->object->name();
                EXPECT_GE(ink.top - inner.top, needed) << "on " << on->object->name();
                EXPECT_GE(inner.bottom - ink.bottom, needed) << "on " << on->object->name();
                continue;
            }
            for (const Box& shape : shapes) {
                const Box s = out(shape);
                const float apart = std::max({s.left - ink.right, ink.left - s.right, s.top - ink.bottom, ink.top - s.bottom});
                EXPECT_GE(apart, margin) << "a picture or switch near it";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Labels, ::testing::ValuesIn(kViews), viewName);
// Every text shown anywhere reads, the title's how-to-play panel too.
INSTANTIATE_TEST_SUITE_P(Screens, Texts,
                         ::testing::Values(kViews[0], kViews[1], kViews[2], kViews[3], kViews[4], kViews[5],
                                           View{"Title", "HowToPlayPanel"}),
                         viewName);

// ----- The board -----

/// The surfaces a living frog rests on in a stage, as (what, sprite): the start and middle
/// banks, the road rows (the first five rows the row markers place) and every rider with each
/// picture it may show.
std::vector<std::pair<std::string, std::string>> surfacesUnderFrog(World& world) {
    std::vector<std::pair<std::string, std::string>> out;
    auto add = [&](const std::string& what, const SpriteRef& sprite) {
        if (!sprite.empty()) out.emplace_back(what, sprite.name);
    };
    for (const char* bank : {"BottomReference", "MidDetect"})
        if (const Sprite* sprite = findComponent<Sprite>(world.findFirstByTag(bank))) add(bank, sprite->sprite);
    if (const RowMarkerAutoPosition* rows = findComponent<RowMarkerAutoPosition>(world.findByName("RowMarkers"))) {
        const ObjectRef* road[] = {&rows->marker0, &rows->marker1, &rows->marker2, &rows->marker3, &rows->marker4};
        for (int i = 0; i < 5; ++i)
            if (const Sprite* sprite = findComponent<Sprite>(*road[i])) add("row " + std::to_string(i + 1), sprite->sprite);
    }
    for (const auto& o : world.objects()) {
        if (o->tag() != "RiverObject") continue;
        if (const Sprite* sprite = o->get<Sprite>()) add(o->name(), sprite->sprite);
        if (const turtControl* t = o->get<turtControl>())
            for (const SpriteRef* r : {&t->sprite_NormalSwim0, &t->sprite_NormalSwim1, &t->sprite_Dis0, &t->sprite_Dis1,
                                       &t->sprite_Dis2, &t->sprite_Dis3})
                add(o->name() + " diving", *r);
        if (const CrocControl* c = o->get<CrocControl>()) add(o->name() + " jaws open", c->sprite_CrocTeeth);
    }
    return out;
}

class Board : public ::testing::TestWithParam<std::string> {};

// The frog is its body colour, the most frequent colour of its resting picture; it stands at
// 3:1 against every surface it can rest on, and the frog shown home against its bay.
TEST_P(Board, TheFrogStandsOutFromEverythingItRestsOn) {
    const auto game = shippedScene(GetParam());
    game->runSeconds(2.5);
    Art art(game->session().content);
    SceneObject* frog = game->world().findFirstByTag("Player");
    ASSERT_NE(frog, nullptr);
    const Sprite& look = *frog->get<Sprite>();
    const Rgb body = tinted(art.mainColour(frog->get<FroggyControl>()->frogRestingSprite.name), look.color);
    const auto surfaces = surfacesUnderFrog(game->world());
    ASSERT_GT(surfaces.size(), 8u);
    for (const auto& [what, sprite] : surfaces) {
        const Rgb ground = art.mainColour(sprite);
        EXPECT_GE(contrast(body, ground), kSymbolContrast) << "the frog " << hex(body) << " on " << what << " " << hex(ground);
    }
    SceneObject* bay = game->world().findFirstByTag("Target0");
    SceneObject* home = game->world().create(frog->get<FroggyControl>()->Tmpl_SuccessFrog, bay->position());
    ASSERT_NE(home, nullptr);
    const Sprite& homeLook = *home->get<Sprite>();
    const Rgb homeBody = tinted(art.mainColour(homeLook.sprite.name), homeLook.color);
    const Rgb bayColour = art.mainColour(bay->get<Sprite>()->sprite.name);
    EXPECT_GE(contrast(homeBody, bayColour), kSymbolContrast) << "home " << hex(homeBody) << " in its bay " << hex(bayColour);
}

// The texts made on the board read at 4.5:1 where they appear: the hop's "+1" beside the frog
// on every surface and over the water, the points of a home or a fly in the bay, the bonus
// points wherever a bonus is caught, and the time bonus where it sets off for the score.
TEST_P(Board, PointTextsStandOutWhereTheyAppear) {
    const auto game = shippedScene(GetParam());
    game->runSeconds(2.5);
    World& world = game->world();
    Art art(game->session().content);
    Screen screen(*game, art);
    SceneObject* frog = world.findFirstByTag("Player");
    ASSERT_NE(frog, nullptr);
    const FroggyControl& rules = *frog->get<FroggyControl>();

    // Each text is made over each place it may appear, then read there.
    auto readAt = [&](const TemplateRef& text, Vec3 where, const std::string& what) {
        SceneObject* made = world.create(text, where);
        ASSERT_NE(made, nullptr);
        game->runFrames(1);  // made objects join the scene at the end of the frame
        for (const auto& o : world.objects()) {
            bool mine = false;
            for (const SceneObject* p = o.get(); p && !mine; p = p->parent()) mine = p == made;
            const Text* t = mine ? o->get<Text>() : nullptr;
            if (!t || t->text.empty()) continue;
            const Box ink = screen.worldInk(*o);
            const Vec2 mid{(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};
            const Rgb behind = screen.worldAt(mid, std::make_tuple(t->sortingLayer, t->order, -o->position().z, SIZE_MAX));
            EXPECT_GE(contrast(over(rgbOf(t->color), t->color.a, behind), behind), kTextContrast)
                << text.name << " \"" << t->text << "\" over " << what << " " << hex(behind);
        }
        world.destroy(*made);
        game->runFrames(1);
    };
    // Where each surface is: its object, or for a sprite of another look, the object showing it.
    std::vector<std::pair<std::string, Vec3>> places;
    for (const auto& o : world.objects()) {
        if (!Screen::shown(*o) || Screen::onInterface(*o) || !o->get<Sprite>()) continue;
        const std::string& tag = o->tag();
        const bool board = tag == "BottomReference" || tag == "MidDetect" || tag == "RiverObject" ||
                           o->name().rfind("Row", 0) == 0;
        if (board && std::fabs(o->position().x) < 3) places.emplace_back(o->name(), o->position());
    }
    ASSERT_GT(places.size(), 10u);
    for (const auto& [what, at] : places) {
        readAt(rules.Text_Jump, at, what);
        for (const TemplateRef* bonus : {&rules.BNS_TEXT_10, &rules.BNS_TEXT_20, &rules.BNS_TEXT_30, &rules.BNS_TEXT_40,
                                         &rules.BNS_TEXT_50})
            readAt(*bonus, {at.x, at.y, 81}, what);
    }
    for (int i = 0; i < 4; ++i) {
        const Vec3 bay = world.findFirstByTag("Target" + std::to_string(i))->position();
        readAt(rules.TEXT_25, i == 3 ? Vec3{bay.x, bay.y, 81} : bay, "bay " + std::to_string(i));
        readAt(rules.TEXT_10, {bay.x, bay.y, 81}, "the fly in bay " + std::to_string(i));
    }
    const TimeBonusManager* bonus = findComponent<TimeBonusManager>(game->world().findByName("TimeBonus"));
    ASSERT_NE(bonus, nullptr);
    const Vec3 from = bonus->TextSpnPos.get()->position();
    readAt(bonus->Tmpl_TextFly, {from.x, from.y, 81}, "where the time bonus sets off");
}

bool overlap(const Box& a, const Box& b) { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; }

// Every forward hop makes a "+1" where the hop begins. It starts level with the frog, beside
// it, and neither it nor its plate ever covers the frog while the frog hops on up, however fast.
TEST(HopPoints, StartBesideTheFrogAndNeverCoverIt) {
    const auto game = shippedScene("Crossing1");
    quietLanes(game->world());
    Art art(game->session().content);
    Screen screen(*game, art);
    game->runSeconds(2.5);
    SceneObject* frog = game->world().findFirstByTag("Player");
    ASSERT_NE(frog, nullptr);

    int seen = 0;
    for (int frame = 0; frame < 150; ++frame) {
        if (frame % 16 == 0 && frame < 64) CtrlButtons::Up = true;  // four hops, each as soon as allowed
        game->runFrames(1);
        const Box frogBox = screen.spriteBox(*frog, *frog->get<Sprite>());
        for (SceneObject* point : game->made("Text_Jump")) {
            std::vector<SceneObject*> parts{point};
            for (SceneObject* child : point->children()) parts.push_back(child);
            for (SceneObject* part : parts) {
                std::optional<Box> box;
                if (const Text* t = part->get<Text>(); t && !t->text.empty()) box = screen.worldInk(*part);
                if (const Sprite* s = part->get<Sprite>(); s && !s->sprite.empty()) box = screen.spriteBox(*part, *s);
                if (box) {
                    EXPECT_FALSE(overlap(*box, frogBox)) << part->name() << " of a \"+1\" over the frog at frame " << frame;
                }
            }
        }
        const std::vector<Json> made = game->creations("Text_Jump");
        if (static_cast<int>(made.size()) > seen) {
            seen = static_cast<int>(made.size());
            const Text* label = findComponentInChildren<Text>(game->made("Text_Jump").back());
            ASSERT_NE(label, nullptr);
            EXPECT_NEAR(label->object().position().y, made.back()["y"].get<float>(), 1e-3f) << "level with the frog";
        }
    }
    EXPECT_EQ(seen, 4);
}

INSTANTIATE_TEST_SUITE_P(Stages, Board, ::testing::ValuesIn(shippedStages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace hop::test
