#include "engine/input/Pointer.h"

#include "platform/SceneObject.h"

#include "engine/scene/World.h"
#include "engine/services/ServiceScreen.h"
#include "platform/Components.h"

#include <algorithm>
#include <cmath>

namespace hop {

ScriptedPressError::ScriptedPressError(int line, std::string reason)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + reason : reason),
      line(line),
      reason(std::move(reason)) {}

namespace {
// Named presses use a touch id no real finger gets.
constexpr int kScriptedPointer = -1;

Vec2 anchorPoint(Anchor anchor, const ScreenLayout& s) {
    const float left = s.safeLeft, right = s.width - s.safeRight;
    const float top = s.safeTop, bottom = s.height - s.safeBottom;
    const float midX = (left + right) / 2, midY = (top + bottom) / 2;
    switch (anchor) {
        case Anchor::Center: return {midX, midY};
        case Anchor::Top: return {midX, top};
        case Anchor::Bottom: return {midX, bottom};
        case Anchor::Left: return {left, midY};
        case Anchor::Right: return {right, midY};
        case Anchor::TopLeft: return {left, top};
        case Anchor::TopRight: return {right, top};
        case Anchor::BottomLeft: return {left, bottom};
        case Anchor::BottomRight: return {right, bottom};
    }
    return {midX, midY};
}
}  // namespace

// The offset moves the rectangle's centre from the anchor point: x to the right, y downwards.
// The object's own position moves it further, in logical pixels with y up, so interface
// objects slide in and shake like any other (their scene positions are 0 at rest).
ScreenRect ScreenLayout::place(const UiRect& rect) const {
    const Vec2 a = anchorPoint(rect.anchor, *this);
    float cx = a.x + rect.offset.x, cy = a.y + rect.offset.y;
    if (rect.attached()) {
        const Vec3 moved = rect.object().position();
        cx += moved.x;
        cy -= moved.y;
    }
    return {cx - rect.size.x / 2, cy - rect.size.y / 2, rect.size.x, rect.size.y};
}

ScreenRect ScreenLayout::touchArea(const UiRect& rect) const { return touchArea(place(rect)); }

ScreenRect ScreenLayout::touchArea(ScreenRect r) {
    if (r.width < kMinimumTouchSize) {
        r.left -= (kMinimumTouchSize - r.width) / 2;
        r.width = kMinimumTouchSize;
    }
    if (r.height < kMinimumTouchSize) {
        r.top -= (kMinimumTouchSize - r.height) / 2;
        r.height = kMinimumTouchSize;
    }
    return r;
}

Letterbox Letterbox::fit(int outputWidth, int outputHeight, float logicalWidth, float logicalHeight) {
    Letterbox box;
    box.outputWidth = std::max(outputWidth, 1);
    box.outputHeight = std::max(outputHeight, 1);
    box.logicalWidth = logicalWidth;
    box.logicalHeight = logicalHeight;
    const float scale = std::min(static_cast<float>(box.outputWidth) / logicalWidth,
                                 static_cast<float>(box.outputHeight) / logicalHeight);
    // Whole pixels, so the bars have sharp edges.
    box.width = std::clamp(static_cast<int>(std::lround(logicalWidth * scale)), 1, box.outputWidth);
    box.height = std::clamp(static_cast<int>(std::lround(logicalHeight * scale)), 1, box.outputHeight);
    box.left = (box.outputWidth - box.width) / 2;
    box.top = (box.outputHeight - box.height) / 2;
    return box;
}

Vec2 Letterbox::toLogicalAnywhere(Vec2 output) const {
    return {(output.x - static_cast<float>(left)) / scaleX(), (output.y - static_cast<float>(top)) / scaleY()};
}

std::optional<Vec2> Letterbox::toLogical(Vec2 output) const {
    const Vec2 p = toLogicalAnywhere(output);
    if (p.x < 0 || p.y < 0 || p.x >= logicalWidth || p.y >= logicalHeight) return std::nullopt;
    return p;
}

Vec2 Letterbox::toOutput(Vec2 logical) const {
    return {static_cast<float>(left) + logical.x * scaleX(), static_cast<float>(top) + logical.y * scaleY()};
}

SceneObject* PointerInput::topmostAt(World& world, Vec2 at) const {
    // Later objects draw over earlier ones, so the last hit wins.
    SceneObject* hit = nullptr;
    for (const auto& o : world.objects()) {
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        const UiRect* rect = o->get<UiRect>();
        if (!rect || (!o->get<Button>() && !o->get<Slider>())) continue;
        if (layout.touchArea(*rect).contains(at)) hit = o.get();
    }
    return hit;
}

void PointerInput::down(World& world, int id, Vec2 at) {
    SceneObject* target = topmostAt(world, at);
    if (!target) return;
    if (auto* button = target->get<Button>()) {
        if (!button->interactable) return;
        held_[id] = {target, false};
        button->pressed = true;
        button->onPress.invoke();
    } else if (auto* slider = target->get<Slider>()) {
        held_[id] = {target, true};
        const ScreenRect r = layout.place(*target->get<UiRect>());
        if (slider->positions == 2) {
            slider->setValue(slider->value < 0.5f ? 1.0f : 0.0f);  // a tap flips a switch
        } else {
            slider->setValue((at.x - r.left) / r.width);
        }
    }
}

void PointerInput::move(int id, Vec2 at) {
    auto it = held_.find(id);
    if (it == held_.end() || !it->second.slider) return;
    auto* slider = it->second.object->get<Slider>();
    if (!slider || slider->positions == 2) return;  // a switch flips on the tap, not on drags
    const ScreenRect r = layout.place(*it->second.object->get<UiRect>());
    slider->setValue((at.x - r.left) / r.width);
}

void PointerInput::up(World&, int id, Vec2) {
    auto it = held_.find(id);
    if (it == held_.end()) return;
    Held held = it->second;
    held_.erase(it);
    if (held.slider) return;
    if (auto* button = held.object->get<Button>()) {
        button->pressed = false;
        button->onRelease.invoke();
    }
}

void PointerInput::onInput(World& world) {
    std::vector<Event> events;
    events.swap(pending_);
    for (const Event& e : events) {
        // A pointer that went down on a screen since closed lets go of nothing in the scene.
        if (e.kind == Event::Kind::Up && heldOnScreen_.erase(e.id)) continue;
        switch (e.kind) {
            case Event::Kind::Down: down(world, e.id, e.at); break;
            case Event::Kind::Move: move(e.id, e.at); break;
            case Event::Kind::Up: up(world, e.id, e.at); break;
            case Event::Kind::PressNamed:
            case Event::Kind::ReleaseNamed:
            case Event::Kind::ClickNamed: named(world, e); break;
        }
    }
}

void PointerInput::named(World& world, const Event& e) {
    SceneObject* target = world.findByName(e.name);
    const bool control = target && target->get<UiRect>() && (target->get<Button>() || target->get<Slider>());
    // A name that is nowhere in the scene presses nothing, and the log says so; letting go
    // needs nothing under the finger, as it ends whatever the scripted pointer holds.
    if (!control && (!target || e.kind == Event::Kind::ReleaseNamed)) {
        world.log().write("Input script: no button named '" + e.name + "'");
        return;
    }
    if (e.kind == Event::Kind::ReleaseNamed) {
        up(world, kScriptedPointer, {});
        return;
    }

    // A hidden button may still have a place on the screen, with something else drawn there
    // that the press would reach instead. A button that is showing is pressed through the
    // touch path, so whatever lies over its centre takes the press, as it would a finger's.
    const std::string what = std::string(e.kind == Event::Kind::ClickNamed ? "click" : "press") + " '" + e.name + "': ";
    if (!control) throw ScriptedPressError(e.line, what + "the object has no button or switch");
    if (!target->activeInHierarchy()) throw ScriptedPressError(e.line, what + "the object is not active");
    const Vec2 centre = layout.place(*target->get<UiRect>()).centre();
    down(world, kScriptedPointer, centre);
    if (e.kind == Event::Kind::ClickNamed) up(world, kScriptedPointer, centre);
}

// ----- Service screens -----

ScreenButton* PointerInput::screenButtonAt(ServiceScreen& screen, Vec2 at) const {
    // Later buttons draw over earlier ones, so the last hit wins.
    ScreenButton* hit = nullptr;
    for (ScreenButton& b : screen.buttons)
        if (b.visible && ScreenLayout::touchArea(b.area).contains(at)) hit = &b;
    return hit;
}

void PointerInput::onScreenInput(World& world) {
    ServiceScreen* screen = world.services().screens().top();
    std::vector<Event> events;
    events.swap(pending_);
    std::vector<Event> later;
    for (const Event& e : events) {
        if (!screen || !screen->isOpen() || world.services().screens().top() != screen) {
            // A hook closed the screen or opened another: the rest waits for the next frame.
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case Event::Kind::Down: screenDown(*screen, e.id, e.at); break;
            case Event::Kind::Move: break;
            case Event::Kind::Up:
                if (held_.count(e.id)) later.push_back(e);  // the scene's, from before the screen
                else screenUp(world, *screen, e.id, e.at);
                break;
            case Event::Kind::PressNamed:
            case Event::Kind::ReleaseNamed:
            case Event::Kind::ClickNamed: screenNamed(world, *screen, e); break;
        }
    }
    later.insert(later.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_ = std::move(later);
}

void PointerInput::screenDown(ServiceScreen& screen, int id, Vec2 at) {
    ScreenButton* button = screenButtonAt(screen, at);
    if (!button || heldOnScreen_.count(id)) return;
    heldOnScreen_[id] = {&screen, button->name};
    button->pressed = true;
}

// A click is a press and a release over the same button, as on a phone's screens: sliding off
// it before letting go cancels.
void PointerInput::screenUp(World& world, ServiceScreen& screen, int id, Vec2 at) {
    auto it = heldOnScreen_.find(id);
    if (it == heldOnScreen_.end()) return;
    const HeldOnScreen held = it->second;
    heldOnScreen_.erase(it);
    if (held.screen != &screen) return;
    ScreenButton* button = screen.button(held.button);
    if (!button) return;
    button->pressed = false;
    if (button->visible && screenButtonAt(screen, at) == button) world.services().screens().click(screen, held.button);
}

void PointerInput::screenNamed(World& world, ServiceScreen& screen, const Event& e) {
    if (e.kind == Event::Kind::ReleaseNamed) {
        screenUp(world, screen, kScriptedPointer, screen.button(e.name) ? screen.button(e.name)->area.centre() : Vec2{});
        return;
    }
    const ScreenButton* button = screen.button(e.name);
    if (!button) {
        // The scene's buttons lie under the screen, out of reach, as they are for a finger.
        world.log().write("Input script: no button named '" + e.name + "' on the '" + screen.name() + "' screen");
        return;
    }
    const std::string what = std::string(e.kind == Event::Kind::ClickNamed ? "click" : "press") + " '" + e.name + "': ";
    if (!button->visible) throw ScriptedPressError(e.line, what + "the button is not showing on the '" + screen.name() + "' screen");
    const Vec2 centre = button->area.centre();
    screenDown(screen, kScriptedPointer, centre);
    if (e.kind == Event::Kind::ClickNamed) screenUp(world, screen, kScriptedPointer, centre);
}

void PointerInput::onObjectRemoved(SceneObject& object) {
    std::erase_if(held_, [&](const auto& entry) { return entry.second.object == &object; });
}

}  // namespace hop
