#pragma once
// Play mode: the game in a window, with sound, keyboard, mouse, touch and game controllers.

#include "app/CommandLine.h"
#include "engine/content/Content.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

union SDL_Event;

namespace hop {

class Display;
class Session;
class Renderer;
class DeviceInput;
class AudioSystem;
class Presenter;
class World;

/// One windowed run: SDL, the window, the session and the systems that show and play it.
class WindowedGame {
public:
    WindowedGame(const CommandLine& command, std::ostream& err);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    /// Starts SDL, opens the window, loads the first scene and shows its first frame.
    /// Returns 0, or the exit status to end with: 1 when no window can be opened, 2 on bad
    /// content (with a message on the error stream).
    int open() {
        startLoading();
        const int status = openWindow();
        return status != 0 ? status : loadFirstScene();
    }
    /// Hands the session and the first scene's files, which need no window, to the background
    /// loader, so that they are read while SDL and the window start; then the font and the
    /// pictures of the first frame, read while the game's thread builds the scene.
    void startLoading();
    /// SDL and the window, shown cleared at once so the player sees the game start while it
    /// loads (unless the loading is already done).
    int openWindow();
    /// After openWindow(): the session (made here when startLoading() was not called), its
    /// systems, the first scene and its first frame.
    int loadFirstScene();
    /// Runs frames until the window is closed or the game quits. Game controllers are looked
    /// for from here on (the ones already plugged in arrive as the first events), and the
    /// sound device opens here.
    void run();
    World& world();

private:
    void prepareSession(uint64_t seed);
    void readFirstFrameFiles();
    bool running() const;
    void setRunning(bool was);
    void updateScreen();
    void followTextInput();
    void handle(const SDL_Event& e);
    void teardown();

    const CommandLine& command_;
    std::ostream& err_;
    std::filesystem::path dataDir_;
    std::future<void> preparing_;  // the session, handed over
    std::future<void> loading_;    // all of the loader's work
    std::string firstScene_;
    // The first frame's files, read by whichever thread comes to each part first.
    FirstFrameFiles firstFrame_;
    std::once_flag fontRead_, picturesRead_;
    bool sdlReady_ = false, padsReady_ = false;
    bool quit_ = false, background_ = false, minimised_ = false, focused_ = true, textInput_ = false;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DeviceInput> input_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Presenter> presenter_;
};

/// Runs the game until the window closes or the game quits. Exit status 0 on a clean end,
/// 1 when no window can be opened, 2 on bad content (with a message on `err`).
int runWindowed(const CommandLine& command, std::ostream& err);

}  // namespace hop
