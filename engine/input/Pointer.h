#pragma once
// Pointer and touch input on the interface: hit-testing of buttons and sliders in logical
// pixels, several touches at once, and pressing a button by its object's name (input scripts).

#include "engine/input/ScreenRect.h"
#include "engine/scene/WorldSystem.h"
#include "platform/Math.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hop {

class SceneObject;
class ServiceScreen;
struct ScreenButton;
struct UiRect;

/// The logical screen and the margin kept clear of notches and rounded corners.
struct ScreenLayout {
    /// The smallest touch target, in logical pixels: a button or slider drawn smaller still
    /// answers touches over a square this size around its centre (a fingertip is about this
    /// wide on a phone), so no content can make one too small to hit.
    static constexpr float kMinimumTouchSize = 96;

    float width = 720, height = 1280;
    float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
    /// Where a UiRect sits on the screen.
    ScreenRect place(const UiRect& rect) const;
    /// The area that answers touches: the placed rectangle, grown about its centre to at
    /// least kMinimumTouchSize on each side.
    ScreenRect touchArea(const UiRect& rect) const;
    /// The same for a rectangle already placed (a service screen's button).
    static ScreenRect touchArea(ScreenRect placed);
};

/// How the logical screen sits in a window's drawable area: as large as fits, centred, with
/// black bars on the two sides the screen does not reach.
struct Letterbox {
    int outputWidth = 720, outputHeight = 1280;  // the whole drawable area, in pixels
    int left = 0, top = 0, width = 720, height = 1280;  // the logical screen within it
    float logicalWidth = 720, logicalHeight = 1280;

    static Letterbox fit(int outputWidth, int outputHeight, float logicalWidth = 720, float logicalHeight = 1280);
    /// Output pixels per logical pixel, across and down (equal but for rounding).
    float scaleX() const { return static_cast<float>(width) / logicalWidth; }
    float scaleY() const { return static_cast<float>(height) / logicalHeight; }
    /// The logical point under an output pixel position; none on the bars.
    std::optional<Vec2> toLogical(Vec2 output) const;
    /// The same, without the bars' refusal: points beyond the screen's edges come out beyond them.
    Vec2 toLogicalAnywhere(Vec2 output) const;
    Vec2 toOutput(Vec2 logical) const;
};

/// A scripted press or click of an object that is not active or has no button or switch.
/// Thrown from the input phase, since carrying on would press whatever is drawn at its place,
/// or nothing at all.
struct ScriptedPressError : std::runtime_error {
    ScriptedPressError(int line, std::string reason);
    int line;            // the input script's line, 0 when the press did not come from one
    std::string reason;  // what() without the line
};

class PointerInput final : public WorldSystem {
public:
    struct Event {
        /// Move drags a held slider; Down and Up press and let go; the named kinds act at the
        /// centre of the named object's button, as input scripts do.
        enum class Kind { Down, Move, Up, PressNamed, ReleaseNamed, ClickNamed } kind;
        int id = 0;
        Vec2 at{};
        std::string name;
        int line = 0;  // the input script line of a named event, for its error
    };

    /// Queues an event; queued events run in the next frame's input phase, in order.
    void queue(Event event) { pending_.push_back(std::move(event)); }
    void onInput(World& world) override;
    /// While a service screen is up, presses go to its buttons. A release of a scene button
    /// held from before the screen waits for the game's next frame, so the game hears it.
    void onScreenInput(World& world) override;
    void onObjectRemoved(SceneObject& object) override;

    ScreenLayout layout;

private:
    void down(World& world, int id, Vec2 at);
    void move(int id, Vec2 at);
    void up(World& world, int id, Vec2 at);
    SceneObject* topmostAt(World& world, Vec2 at) const;
    void named(World& world, const Event& event);
    ScreenButton* screenButtonAt(ServiceScreen& screen, Vec2 at) const;
    void screenDown(ServiceScreen& screen, int id, Vec2 at);
    void screenUp(World& world, ServiceScreen& screen, int id, Vec2 at);
    void screenNamed(World& world, ServiceScreen& screen, const Event& event);

    std::vector<Event> pending_;
    struct Held {
        SceneObject* object;
        bool slider;
    };
    std::map<int, Held> held_;  // by touch id
    struct HeldOnScreen {
        const ServiceScreen* screen;  // compared, never followed: it may be gone
        std::string button;
    };
    std::map<int, HeldOnScreen> heldOnScreen_;  // by touch id
};

}  // namespace hop
