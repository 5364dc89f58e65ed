/*
 * Keeps the stack of open screens and passes each frame's input to the one on top. A screen's back
 * pointer is set exactly while the stack holds it: open sets it, and forget, the one way off a
 * living stack, clears it. Each destructor unhooks the other side, so a screen and the stack may
 * go in either order. Text queued before the frame step is taken into the top screen's field
 * there.
 */
#include "engine/services/ServiceScreen.h"

#include <algorithm>

namespace hop {

namespace {
constexpr const char* kScreenEvent = "screen";

bool printable(char c) { return c >= ' ' && c <= '~'; }
}  // namespace

ServiceScreen::~ServiceScreen() {
    // This goes to forget and not close, so a destroyed screen leaves without a close event in the
    // trace.
    if (screens_) screens_->forget(*this);
}

void ServiceScreen::close() {
    if (screens_) screens_->close(*this);
}

ScreenButton* ServiceScreen::button(std::string_view name) {
    for (ScreenButton& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

const ScreenButton* ServiceScreen::button(std::string_view name) const {
    return const_cast<ServiceScreen*>(this)->button(name);
}

ServiceScreens::~ServiceScreens() {
    for (ServiceScreen* s : showing_) s->screens_ = nullptr;
}

void ServiceScreens::trace(const ServiceScreen& screen, const char* op, nlohmann::json extra) {
    if (!trace_.on()) return;
    extra["name"] = screen.name();
    extra["op"] = op;
    trace_.emit(kScreenEvent, std::move(extra));
}

void ServiceScreens::open(ServiceScreen& screen) {
    if (screen.screens_) return;
    screen.screens_ = this;
    showing_.push_back(&screen);
    trace(screen, "open");
}

void ServiceScreens::close(ServiceScreen& screen) {
    if (screen.screens_ != this) return;
    forget(screen);
    trace(screen, "close");
}

void ServiceScreens::forget(ServiceScreen& screen) {
    std::erase(showing_, &screen);
    // A button held as its screen goes down would otherwise still look pressed when the same
    // screen opens again.
    for (ScreenButton& b : screen.buttons) b.pressed = false;
    screen.screens_ = nullptr;
}

bool ServiceScreens::wantsText() const {
    const ServiceScreen* s = top();
    return s && s->field.has_value();
}

void ServiceScreens::queueText(std::string_view typed) { typed_ += typed; }

void ServiceScreens::click(ServiceScreen& screen, std::string_view button) {
    if (!onTop(&screen)) return;
    trace(screen, "button", {{"button", std::string(button)}});
    screen.onButton(button);
}

// Each step checks that the screen is still on top: any hook may close it or open another.
void ServiceScreens::frame(const Keyboard& keys, float realSeconds) {
    ServiceScreen* screen = top();
    if (!screen) return;
    screen->onFrame(realSeconds);
    if (!onTop(screen)) return;
    if (keys.wentDown("escape")) {
        trace(*screen, "back");
        screen->onBack();
        if (!onTop(screen)) return;
    }
    if (!screen->field) return;
    std::string& text = screen->field->text;
    // Compared after both typing and Backspace: with "ab" in the field, a typed "c" and a
    // Backspace in one frame cancel out, so no text event or onTextChanged follows.
    const std::string before = text;
    for (char c : typed_)
        if (printable(c) && text.size() < screen->field->maxLength) text.push_back(c);
    typed_.clear();
    if (keys.wentDown("backspace") && !text.empty()) text.pop_back();
    if (text != before) {
        trace(*screen, "text", {{"text", text}});
        screen->onTextChanged();
        if (!onTop(screen) || !screen->field) return;
    }
    if (keys.wentDown("return") || keys.wentDown("keypad enter")) {
        trace(*screen, "submit");
        screen->onSubmit();
    }
}

}  // namespace hop
