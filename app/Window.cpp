#include "app/Window.h"

#include "app/Game.h"
#include "app/Session.h"
#include "engine/audio/Audio.h"
#include "engine/content/BackgroundLoader.h"
#include "engine/input/DeviceInput.h"
#include "engine/render/FramePacer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Video.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

namespace hop {

namespace {

constexpr float kNormalFrame = 1.0f / 60.0f;
// How long the game's thread stays awake for the loader's work before it sleeps until told.
constexpr auto kAwakeWait = std::chrono::milliseconds(2);

RunningPlatform thisPlatform() {
    const std::string name = SDL_GetPlatform();
    if (name == "Android") return RunningPlatform::Android;
    if (name == "iOS") return RunningPlatform::IPhone;
    return RunningPlatform::Desktop;
}

uint64_t runSeed(const CommandLine& command) {
    return command.seedGiven ? command.seed : static_cast<uint64_t>(SDL_GetPerformanceCounter());
}

// Waits awake for a moment for a piece of the loader's work, which is usually done by now,
// or nearly: looking again takes it over sooner than sleeping until the loader's thread wakes
// this one. True once it is done.
bool awaitLoaderAwake(const std::future<void>& work) {
    const auto giveUp = std::chrono::steady_clock::now() + kAwakeWait;
    while (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

// Waits for a piece of the loader's work, awake for a moment first; rethrows what it threw.
void awaitLoader(std::future<void>& work) {
    awaitLoaderAwake(work);
    work.get();
}

std::filesystem::path screenshotName(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path file = folder / ("screenshot-" + std::string(stamp) + ".png");
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / ("screenshot-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace

WindowedGame::WindowedGame(const CommandLine& command, std::ostream& err) : command_(command), err_(err) {}

WindowedGame::~WindowedGame() {
    if (loading_.valid()) loading_.wait();
    teardown();
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sdlReady_) SDL_Quit();
}

World& WindowedGame::world() { return *session_->world; }

void WindowedGame::startLoading() {
    // The seed is drawn here, before SDL's clock is shared with the loader.
    const uint64_t seed = runSeed(command_);
    std::promise<void> prepared;
    preparing_ = prepared.get_future();
    try {
        // One job, so the game's thread hands it over in one go: the session first, handed
        // over as soon as it is made, then the first frame's files while the scene is built
        // (unless the game's thread comes to them first).
        loading_ = BackgroundLoader::instance().run([this, seed, prepared = std::move(prepared)]() mutable {
            try {
                prepareSession(seed);
            } catch (...) {
                prepared.set_exception(std::current_exception());
                return;
            }
            prepared.set_value();
            readFirstFrameFiles();
        });
    } catch (const std::system_error&) {
        preparing_ = {};
        // No thread to spare: loadFirstScene() makes the session itself.
    }
}

int WindowedGame::openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Touch screens send touches; the game does not want mouse copies of them as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err_ << "hopshot: cannot start SDL's video: " << SDL_GetError() << '\n';
        return 1;
    }
    sdlReady_ = true;

    VideoOptions video;
    video.width = command_.windowWidth;
    video.height = command_.windowHeight;
    video.fullscreen = command_.fullscreen;
    video.vsync = command_.vsync;
    try {
        display_ = std::make_unique<Display>(video);
    } catch (const std::runtime_error& e) {
        err_ << "hopshot: " << e.what() << '\n';
        return 1;
    }
    SDL_StopTextInput();  // SDL starts it with the window; followTextInput decides from here on
    // Black at once, rather than whatever the window held, while the content loads. When the
    // loader is done within a moment, well inside one refresh of the screen, the first frame
    // follows at once instead, and a black one would never be seen.
    if (!preparing_.valid() || !awaitLoaderAwake(preparing_)) {
        SDL_SetRenderDrawColor(display_->renderer(), 0, 0, 0, 255);
        SDL_RenderClear(display_->renderer());
        SDL_RenderPresent(display_->renderer());
    }
    return 0;
}

// On the loader's thread: the session, and the first scene's files read and checked, and the
// files its first frame draws from found. Nothing here touches SDL's video or the window. The
// scene's objects are made on the game's own thread, which keeps the memory they come from.
void WindowedGame::prepareSession(uint64_t seed) {
    SessionOptions options;
    for (const auto& dir : command_.contentDirs) options.contentFolders.emplace_back(dir);
    dataDir_ = command_.dataDir.empty() ? defaultDataFolder() : std::filesystem::path(command_.dataDir);
    options.dataDir = dataDir_;
    options.world.seed = seed;
    options.world.platform = thisPlatform();
    options.world.openUrl = [](const std::string& address) { SDL_OpenURL(address.c_str()); };
    options.ads = command_.ads;
    options.gameServices = command_.gameServices;
    options.player = command_.player;
    session_ = std::make_unique<Session>(options);

    firstScene_ = command_.scene;
    if (!command_.sceneGiven && !session_->content.hasScene(firstScene_) && session_->content.hasScene("Showcase")) {
        session_->world->log().write("No '" + firstScene_ + "' scene in the content yet; showing 'Showcase'");
        firstScene_ = "Showcase";
    }
    try {
        firstFrame_ = session_->content.firstFrameFiles(session_->content.scene(firstScene_));
    } catch (const LoadError&) {
        // Starting the scene, or drawing its texts, meets the same error again and says it.
    }
}

void WindowedGame::readFirstFrameFiles() {
    std::call_once(fontRead_, [this] { firstFrame_.readFont(); });
    std::call_once(picturesRead_, [this] { firstFrame_.readPictures(); });
}

int WindowedGame::loadFirstScene() {
    if (preparing_.valid()) awaitLoader(preparing_);  // the loader's work, or what it threw
    else prepareSession(runSeed(command_));
    World& world = *session_->world;

    renderer_ = std::make_unique<Renderer>(display_->renderer(), session_->content, world.log());
    input_ = std::make_unique<DeviceInput>(world, session_->pointer);
    // The sound device opens once the first frame is on the screen (see run()).
    audio_ = std::make_unique<AudioSystem>(session_->content, world.log(), AudioSystem::Opening::Later);
    presenter_ = std::make_unique<Presenter>(*display_, *renderer_, session_->pointer.layout);
    world.addSystem(*input_);
    world.addSystem(*audio_);
    world.addSystem(*presenter_);  // last: it shows what the frame made

    try {
        world.start(firstScene_);
    } catch (const LoadError& e) {
        err_ << "hopshot: " << e.what() << '\n';
        return 2;
    }
    // The scene is built; its first frame draws with the font and pictures read meanwhile,
    // or read here if the loader has not come to them yet.
    readFirstFrameFiles();
    session_->content.keep(std::move(firstFrame_));
    updateScreen();
    world.runFrame(kNormalFrame);
    return 0;
}

void WindowedGame::run() {
    World& world = *session_->world;
    // Opening controllers and the sound device takes a while (the system is asked for its
    // devices), so it waits until the game is on the screen.
    padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    audio_->openDevice();
    FramePacer pacer;
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    float lastFrame = kNormalFrame;
    bool resumed = false;
    while (!quit_ && !world.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (quit_) break;
        if (!running()) {
            // Nothing advances in the background; wait for the app to come back.
            SDL_WaitEventTimeout(nullptr, 250);
            resumed = true;
            continue;
        }
        updateScreen();
        followTextInput();
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / ticks);
        last = now;
        if (resumed) {
            // Back from a pause: one ordinary frame, not the time spent away.
            dt = lastFrame;
            resumed = false;
            pacer.reset();
        }
        lastFrame = dt;
        world.runFrame(dt);
        if (!display_->vsync()) pacer.wait(world.app().targetFrameRate());
    }
}

bool WindowedGame::running() const { return !background_ && !minimised_ && focused_; }

void WindowedGame::setRunning(bool was) {
    const bool now = running();
    if (was == now) return;
    if (now) {
        audio_->resume();
    } else {
        audio_->pause();
        input_->releaseAll();
    }
}

// Text input is on only while a service screen with a text field is up (a phone shows its
// keyboard then); the rest of the time the game reads keys alone.
void WindowedGame::followTextInput() {
    const bool wanted = session_->world->services().screens().wantsText();
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (wanted) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void WindowedGame::updateScreen() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    display_->sizes(ww, wh, ow, oh);
    const ScreenLayout& layout = session_->pointer.layout;
    input_->setScreen(ww, wh, Letterbox::fit(ow, oh, layout.width, layout.height));
}

void WindowedGame::handle(const SDL_Event& e) {
    const bool wasRunning = running();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: quit_ = true; return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // A paused game still repaints its last frame when uncovered.
                    if (!running()) presenter_->redraw(*session_->world);
                    break;
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool alt = e.key.keysym.mod & KMOD_ALT;
            if (!e.key.repeat && (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
                display_->toggleFullscreen();
                if (alt) return;  // Alt+Enter is the window's, not the game's
            }
            if (!e.key.repeat && key == SDLK_F12 && !dataDir_.empty())
                presenter_->requestScreenshot(screenshotName(dataDir_));
            input_->handle(e);
            break;
        }
        default:
            if (running()) input_->handle(e);
            break;
    }
    setRunning(wasRunning);
}

void WindowedGame::teardown() {
    // The world goes first, while the systems it calls are still there.
    if (session_) session_->world.reset();
    presenter_.reset();
    audio_.reset();
    input_.reset();
    renderer_.reset();
    session_.reset();
    display_.reset();
}

int runWindowed(const CommandLine& command, std::ostream& err) {
    WindowedGame game(command, err);
    const int status = game.open();
    if (status == 0) game.run();
    return status;
}

}  // namespace hop
