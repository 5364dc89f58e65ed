#include "engine/render/Video.h"

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "platform/Log.h"

#include <SDL.h>

#include <stdexcept>

namespace hop {

Display::Display(const VideoOptions& options) {
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        // A portrait window nine tenths as tall as the space the desktop leaves free.
        SDL_Rect usable{0, 0, 0, 0};
        height = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 ? usable.h * 9 / 10 : 800;
        width = height * 720 / 1280;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 90, 160);

    // No kind asked for is SDL's way of asking for the best it has: a renderer that uses the
    // graphics hardware if any will start, else its software one. Asking for the hardware
    // by name first would only try every hardware renderer twice where none starts.
    const Uint32 sync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    for (Uint32 kind : {Uint32(0), Uint32(SDL_RENDERER_SOFTWARE)}) {
        renderer_ = SDL_CreateRenderer(window_, -1, kind | sync);
        if (renderer_) break;
    }
    if (!renderer_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw std::runtime_error("cannot draw in the window: " + why);
    }
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

Display::~Display() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

uint32_t Display::windowId() const { return SDL_GetWindowID(window_); }

void Display::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Display::sizes(int& windowWidth, int& windowHeight, int& outputWidth, int& outputHeight) const {
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) {
        outputWidth = windowWidth;
        outputHeight = windowHeight;
    }
}

void Presenter::onFrameEnd(World& world) { redraw(world); }

void Presenter::redraw(World& world) {
    renderer_.draw(world, layout_);
    if (!screenshot_.empty()) {
        std::string error;
        if (saveRendererPng(display_.renderer(), screenshot_, error))
            world.log().write("Screenshot saved to " + screenshot_.string());
        else
            world.log().write("Cannot save a screenshot to " + screenshot_.string() + ": " + error);
        screenshot_.clear();
    }
    SDL_RenderPresent(display_.renderer());
}

}  // namespace hop
