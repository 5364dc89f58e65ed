#pragma once
// Service screens: the full-screen screens a service provider puts over the game, as a phone
// shows an advert or a sign-in page over the app. While one is up the game is in the
// background: no world frame advances (game time, physics, start and frame steps, delayed
// calls and tweens stand still), its sound holds, and its buttons and keys are out of reach.
// The screen takes the input instead: presses on its buttons (mouse, touch, or an input
// script's `click NAME`), the back key, and typed text when it has a text field. It is drawn
// over the still scene in the game's pixel font and sprites, in the window and in headless
// screenshots alike. When the last screen closes, the game goes on with an ordinary frame, not
// the time the screen was up.
//
// The run's frames keep counting while a screen is up: the frame number and unscaled time go
// on (so a headless `--seconds` run ends), the trace goes on, and the answers the services owe
// still arrive at the start of each frame, since they are the platform's.
//
// A provider owns its screens. It fills one in (plain data that the renderer and the input
// read every frame), opens it on the world's ServiceScreens (`ServicePorts::screens()`),
// changes it as it likes while it is up, and closes it. The engine calls the hooks of the
// screen on top in the input phase of each frame it is up, on the main thread; a hook may
// change the screen, open another one or close this one.
//
// Everything is placed in logical pixels: 720 × 1280, y down, the whole of the game's screen.

#include "engine/headless/Trace.h"
#include "engine/input/ScreenRect.h"
#include "platform/Components.h"
#include "platform/Keyboard.h"
#include "platform/Math.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hop {

/// A content sprite stretched over its area (nearest-neighbour, like every picture).
struct ScreenPicture {
    std::string sprite;
    ScreenRect area;
    Color color{1, 1, 1, 1};
};

/// Text in the game's pixel font. `at` is the text's anchor: the middle of its left edge, its
/// centre, or the middle of its right edge, by `align`; several lines ('\n') stack about it.
struct ScreenText {
    std::string text;
    Vec2 at;
    float size = 28;  // the height of a capital letter
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
};

struct ScreenButton {
    /// What onButton hears, and the name that an input script's `click NAME` presses.
    std::string name;
    ScreenRect area;
    std::string label;  // drawn centred on the face
    float labelSize = 28;
    Color labelColor{1, 1, 1, 1};
    /// The face: this sprite stretched over the area, or the interface's own panel when empty.
    std::string sprite;
    /// A button without a face draws nothing: it takes presses over what is drawn under it.
    bool face = true;
    /// A hidden button is not drawn and takes no presses.
    bool visible = true;
    /// Held by a pointer right now (the engine keeps this; the face darkens).
    bool pressed = false;
};

/// One line the player types into: printable ASCII, cut off at `maxLength`.
struct ScreenTextField {
    ScreenRect area;
    std::string text;
    size_t maxLength = 16;
    float size = 28;
    Color color{1, 1, 1, 1};
    Color background{0.08f, 0.09f, 0.16f, 1};
};

class ServiceScreens;

class ServiceScreen {
public:
    /// `name` names the screen in the trace and the state dump ("advert", "name dialog").
    explicit ServiceScreen(std::string name) : name_(std::move(name)) {}
    /// A screen that goes while it is up is closed first (without hooks).
    virtual ~ServiceScreen();
    ServiceScreen(const ServiceScreen&) = delete;
    ServiceScreen& operator=(const ServiceScreen&) = delete;

    const std::string& name() const { return name_; }
    bool isOpen() const { return screens_ != nullptr; }
    /// Takes this screen down, if it is up.
    void close();

    // What it shows, drawn in this order: the background over the whole screen, the pictures,
    // the texts, the buttons (a later button over an earlier one, and taking the press where
    // they overlap), the text field.

    /// An alpha below 1 lets the still scene show through.
    Color background{0, 0, 0, 1};
    std::vector<ScreenPicture> pictures;
    std::vector<ScreenText> texts;
    std::vector<ScreenButton> buttons;
    /// A screen with a text field takes typed text (a phone shows its keyboard for it).
    std::optional<ScreenTextField> field;

    /// The button with this name, or null.
    ScreenButton* button(std::string_view name);
    const ScreenButton* button(std::string_view name) const;

    // The hooks, called while this screen is on top.

    /// A button that shows was pressed and let go over it.
    virtual void onButton(std::string_view /*name*/) {}
    /// The back key went down: Escape, Android's back, a game controller's Back.
    virtual void onBack() {}
    /// Return (or the keypad's Enter) went down while the screen has a text field.
    virtual void onSubmit() {}
    /// Typing or Backspace changed the field's text (`field->text` holds the new text).
    virtual void onTextChanged() {}
    /// Once every frame, first of the hooks, with the frame's real seconds: for timers.
    virtual void onFrame(float /*realSeconds*/) {}

private:
    friend class ServiceScreens;
    std::string name_;
    ServiceScreens* screens_ = nullptr;
};

/// The screens that are up, bottom first. The world owns one of these (in its ServicePorts);
/// while it holds any screen, the world's frames are screen frames.
class ServiceScreens {
public:
    explicit ServiceScreens(TraceEvents& trace) : trace_(trace) {}
    ~ServiceScreens();
    ServiceScreens(const ServiceScreens&) = delete;
    ServiceScreens& operator=(const ServiceScreens&) = delete;

    /// Puts the screen up, over any that are up already; it must stay alive until it closes.
    /// The frame that opens it runs on, and the next one is a screen frame. Opening a screen
    /// that is up already does nothing.
    void open(ServiceScreen& screen);
    /// Takes the screen down; once none is up, the next frame is an ordinary one. Closing a
    /// screen that is not up does nothing.
    void close(ServiceScreen& screen);

    bool up() const { return !showing_.empty(); }
    /// The screen that takes the input: the last one opened, or null.
    ServiceScreen* top() const { return showing_.empty() ? nullptr : showing_.back(); }
    /// Every screen that is up, bottom first (the order they are drawn in).
    const std::vector<ServiceScreen*>& showing() const { return showing_; }
    /// True while the screen on top has a text field.
    bool wantsText() const;

    // For the engine's frame.

    /// Text typed since the last frame (SDL's text input, an input script's `type`). The screen
    /// on top takes it in the next screen frame; with no text field up, it is dropped.
    void queueText(std::string_view typed);
    /// The screen frame's part after the pointer: the timers of the screen on top, then its
    /// back key, typed text, Backspace and Return.
    void frame(const Keyboard& keys, float realSeconds);
    /// The end of every frame: typed text that no screen took is dropped.
    void endFrame() { typed_.clear(); }
    /// A button on the screen on top was clicked (pressed and let go over it).
    void click(ServiceScreen& screen, std::string_view button);

private:
    friend class ServiceScreen;
    void trace(const ServiceScreen& screen, const char* op, nlohmann::json extra = nlohmann::json::object());
    void forget(ServiceScreen& screen);
    bool onTop(const ServiceScreen* screen) const { return screen && top() == screen; }

    TraceEvents& trace_;
    std::vector<ServiceScreen*> showing_;
    std::string typed_;
};

}  // namespace hop
