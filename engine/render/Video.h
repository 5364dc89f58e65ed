#pragma once
// The game's window and the presenting of frames into it: a resizable window showing the
// logical screen letterboxed, sharp on high-DPI displays (the renderer draws at the drawable
// size, not the window's point size), with a fullscreen switch.

#include "engine/input/Pointer.h"
#include "engine/scene/WorldSystem.h"

#include <filesystem>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace hop {

class Renderer;

struct VideoOptions {
    /// Window size in points; 0 picks a portrait window that fits the display.
    int width = 0, height = 0;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Hopshot";
};

class Display {
public:
    /// Opens the window and its renderer (SDL's video must be initialised). Throws
    /// std::runtime_error with SDL's reason when it cannot.
    explicit Display(const VideoOptions& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    uint32_t windowId() const;
    bool vsync() const { return vsync_; }
    /// Fullscreen at the desktop's resolution, or back to the window.
    void toggleFullscreen();
    /// The window's size in points and the renderer's output in pixels.
    void sizes(int& windowWidth, int& windowHeight, int& outputWidth, int& outputHeight) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
};

/// The last phase of a windowed frame: draws the scene and shows it.
class Presenter final : public WorldSystem {
public:
    Presenter(Display& display, Renderer& renderer, const ScreenLayout& layout)
        : display_(display), renderer_(renderer), layout_(layout) {}
    void onFrameEnd(World& world) override;
    /// Saves the next frame drawn as a PNG file (and says where in the log).
    void requestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
    /// Draws and shows the scene outside the frame loop (when the window needs repainting).
    void redraw(World& world);

private:
    Display& display_;
    Renderer& renderer_;
    const ScreenLayout& layout_;
    std::filesystem::path screenshot_;
};

}  // namespace hop
