#pragma once
// Pointer and touch input on the interface: hit-testing of buttons and sliders in logical
// pixels, several touches at once, and pressing a button by its object's name (input scripts).

#include "engine/WorldSystem.h"
#include "platform/Math.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hop {

class SceneObject;
struct UiRect;

/// A rectangle in logical pixels, y down.
struct ScreenRect {
    float left = 0, top = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height; }
    Vec2 centre() const { return {left + width / 2, top + height / 2}; }
};

/// The logical screen and the margin kept clear of notches and rounded corners.
struct ScreenLayout {
    float width = 720, height = 1280;
    float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
    /// Where a UiRect sits on the screen.
    ScreenRect place(const UiRect& rect) const;
};

class PointerInput final : public WorldSystem {
public:
    struct Event {
        enum class Kind { Down, Up, PressNamed, ReleaseNamed, ClickNamed } kind;
        int id = 0;
        Vec2 at{};
        std::string name;
    };

    /// Queues an event; queued events run in the next frame's input phase, in order.
    void queue(Event event) { pending_.push_back(std::move(event)); }
    void onInput(World& world) override;
    void onObjectRemoved(SceneObject& object) override;

    ScreenLayout layout;

private:
    void down(World& world, int id, Vec2 at);
    void up(World& world, int id, Vec2 at);
    SceneObject* topmostAt(World& world, Vec2 at) const;

    std::vector<Event> pending_;
    struct Held {
        SceneObject* object;
        bool slider;
    };
    std::map<int, Held> held_;  // by touch id
};

}  // namespace hop
