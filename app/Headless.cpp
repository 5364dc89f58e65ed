/*
 * Runs the game without a window, stepping the world by a fixed dt under scripted input, and
 * prints the registered types as JSON. runHeadless builds a Session, attaches the trace and starts
 * the scene; then each frame applies the input that is due, runs the world and takes the
 * screenshots that are due. The state dump comes last, after any remaining screenshots.
 */
#include "app/Headless.h"

#include "app/Game.h"
#include "app/Session.h"
#include "engine/headless/InputScript.h"
#include "engine/headless/StateDump.h"
#include "engine/render/Renderer.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

namespace hop {

namespace {

// Applies the script's events whose time has come, before the frame that reaches it.
class ScriptPlayer {
public:
    ScriptPlayer(std::vector<InputEvent> events, World& world, PointerInput& pointer)
        : events_(std::move(events)), world_(world), keys_(world), pointer_(pointer) {}

    // Relies on events_ being in time order, since it stops at the first one still to come. The
    // clock is a sum of many dt values and can land a hair short of a round time; the slack still
    // lets an event at 1.0 s join the sixtieth frame of 1/60 s.
    void applyUpTo(double clock) {
        constexpr double kSlack = 1e-9;
        while (next_ < events_.size() && events_[next_].time <= clock + kSlack) apply(events_[next_++]);
    }
    bool focused() const { return focused_; }

private:
    void apply(const InputEvent& e) {
        using K = InputEvent::Kind;
        using P = PointerInput::Event::Kind;
        switch (e.kind) {
            case K::KeyDown:
            case K::KeyUp:
            case K::KeyTap: keys_.apply(e); break;
            // Named presses carry their script line, so that one that fails during the frame can
            // be reported against it.
            case K::Press: pointer_.queue({P::PressNamed, 0, {}, e.name, e.line}); break;
            case K::Release: pointer_.queue({P::ReleaseNamed, 0, {}, e.name, e.line}); break;
            case K::Click: pointer_.queue({P::ClickNamed, 0, {}, e.name, e.line}); break;
            case K::TouchDown: pointer_.queue({P::Down, e.touchId, {e.x, e.y}, {}}); break;
            case K::TouchUp: pointer_.queue({P::Up, e.touchId, {e.x, e.y}, {}}); break;
            // Nothing is sent to the world: runHeadless reads this flag and skips frames while it
            // is false.
            case K::FocusLost: focused_ = false; break;
            case K::FocusGained: focused_ = true; break;
            case K::Type: world_.services().screens().queueText(e.name); break;
        }
    }

    std::vector<InputEvent> events_;
    size_t next_ = 0;
    World& world_;
    ScriptedKeys keys_;
    PointerInput& pointer_;
    bool focused_ = true;
};

// The headless runner's screenshots: drawn by SDL's software renderer into memory (no display
// needed) at the end of the first frame whose unscaled time reaches each one's time, at the
// size of the window asked for (letterboxed as a window of that size shows the game), else at
// the logical screen's size.
class Screenshots {
public:
    Screenshots(std::vector<Screenshot> wanted, Session& session, int width, int height)
        : wanted_(std::move(wanted)), session_(session), width_(width), height_(height) {
        // takeDue stops at the first shot not yet due, so the list must be sorted; a stable sort
        // keeps shots for the same time in the order given.
        std::stable_sort(wanted_.begin(), wanted_.end(),
                         [](const Screenshot& a, const Screenshot& b) { return a.seconds < b.seconds; });
    }

    /// False (with the reason on `err`) when a screenshot cannot be drawn or written.
    bool takeDue(double unscaledNow, std::ostream& err) {
        constexpr double kSlack = 1e-6;  // frame times add up in floats
        // One frame can satisfy several shots: if it takes the time from 0.5 to 1.0, those wanted
        // at 0.6 and 0.9 both show it.
        while (next_ < wanted_.size() && wanted_[next_].seconds <= unscaledNow + kSlack)
            if (!take(wanted_[next_++], err)) return false;
        return true;
    }
    /// Screenshots due after the run's end show its last frame.
    bool takeRest(std::ostream& err) {
        // With --frames 0 every shot is taken here, showing the world as start() left it.
        while (next_ < wanted_.size()) {
            err << "hopshot: the run ended before " << wanted_[next_].seconds << " s; '" << wanted_[next_].file
                << "' shows its last frame\n";
            if (!take(wanted_[next_++], err)) return false;
        }
        return true;
    }

private:
    bool take(const Screenshot& shot, std::ostream& err) {
        try {
            // Made at the first shot and reused, so a run without screenshots needs neither.
            if (!canvas_) {
                const bool window = width_ > 0 && height_ > 0;
                canvas_ = std::make_unique<Canvas>(window ? width_ : static_cast<int>(session_.pointer.layout.width),
                                                   window ? height_ : static_cast<int>(session_.pointer.layout.height));
                renderer_ = std::make_unique<Renderer>(canvas_->renderer(), session_.content, session_.world->log());
            }
        } catch (const std::runtime_error& e) {
            err << "hopshot: " << e.what() << '\n';
            return false;
        }
        renderer_->draw(*session_.world, session_.pointer.layout);
        std::string error;
        if (!canvas_->savePng(shot.file, error)) {
            err << "hopshot: cannot write the screenshot '" << shot.file << "': " << error << '\n';
            return false;
        }
        return true;
    }

    std::vector<Screenshot> wanted_;
    size_t next_ = 0;
    Session& session_;
    int width_, height_;
    // Declared before renderer_, which is built on the canvas's renderer and so must be destroyed
    // first.
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace

int runHeadless(const CommandLine& c, std::ostream& out, std::ostream& err) {
    std::vector<InputEvent> script;
    if (!c.inputFile.empty()) {
        try {
            script = loadInputScript(c.inputFile);
        } catch (const InputScriptError& e) {
            err << "hopshot: " << e.what() << '\n';
            return 2;
        }
    }
    SessionOptions options;
    for (const auto& dir : c.contentDirs) options.contentFolders.emplace_back(dir);
    options.dataDir = c.dataDir.empty() ? defaultDataFolder() : std::filesystem::path(c.dataDir);
    options.world.seed = c.seed;
    options.ads = c.ads;
    options.gameServices = c.gameServices;
    options.player = c.player;
    Session session(options);
    World& world = *session.world;

    std::unique_ptr<FileTrace> trace;
    if (!c.traceFile.empty()) {
        trace = std::make_unique<FileTrace>(c.traceFile);
        if (!trace->ok()) {
            err << "hopshot: cannot write the trace to '" << c.traceFile << "'\n";
            return 2;
        }
        session.setTrace(trace.get());
    }
    try {
        world.start(c.scene);
    } catch (const LoadError& e) {
        err << "hopshot: " << e.what() << '\n';
        return 2;
    }

    // parseCommandLine guarantees that one of the two is set. A part frame counts as a whole one:
    // 0.5 s at a dt of 0.2 is 2.5, so 3 frames. Taking off 1e-9 keeps a quotient that rounding
    // left just above a whole number from adding a frame.
    const long frames = c.frames ? *c.frames : static_cast<long>(std::ceil(*c.seconds / c.dt - 1e-9));
    ScriptPlayer player(std::move(script), world, session.pointer);
    Screenshots screenshots(c.screenshots, session, c.windowWidth, c.windowHeight);
    double clock = 0;
    for (long f = 0; f < frames && !world.quitRequested(); ++f) {
        clock += c.dt;
        player.applyUpTo(clock);
        // The frame still counts and the clock has already moved, so a later FocusGained event is
        // reached; with 3 of 10 frames unfocused the world runs 7.
        if (!player.focused()) continue;
        try {
            world.runFrame(static_cast<float>(c.dt));
        } catch (const ScriptedPressError& e) {
            err << "hopshot: " << InputScriptError(c.inputFile, e.line, e.reason).what() << '\n';
            return 2;
        }
        if (!screenshots.takeDue(world.time().unscaledNow, err)) return 2;
    }
    if (!screenshots.takeRest(err)) return 2;

    if (!c.dumpStateFile.empty()) {
        const std::string text = dumpState(world).dump(2) + "\n";
        if (c.dumpStateFile == "-") {
            out << text;
        } else {
            std::ofstream file(c.dumpStateFile, std::ios::trunc);
            file << text;
            // A file that failed to open shows up here too, because writing to it leaves the
            // stream failed.
            if (!file) {
                err << "hopshot: cannot write the state dump to '" << c.dumpStateFile << "'\n";
                return 2;
            }
        }
    }
    return 0;
}

int describeEverything(std::ostream& out) {
    Registry registry;
    registerEverything(registry);
    // Both lists exist from the start, so a group without types prints as [] and is not left out.
    Json all{{"components", Json::array()}, {"behaviours", Json::array()}};
    for (const Description* d : registry.all()) all[d->isBehaviour ? "behaviours" : "components"].push_back(d->toJson());
    out << all.dump(2) << '\n';
    return 0;
}

}  // namespace hop
