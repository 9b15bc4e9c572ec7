// The desktop's window: full screen at the monitor's own mode, its frames
// through the window's framebuffer or a renderer as PRESENT_SETTING says.
#include <SDL.h>

#include <string>

#include "platform/system/startup_error.h"
#include "platform/window/platform.h"
#include "platform/window/window_system.h"

namespace platform {

pixels::Size screen_points() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        throw StartupError(std::string("cannot read the desktop size: ") + SDL_GetError());
    }
    return {mode.w, mode.h};
}

// Full screen at the desktop's own mode: asking for a mode of the desktop's
// size in points makes a scaled Wayland output emulate that mode in a corner.
std::uint32_t window_flags() { return SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI; }

namespace {

// The window's framebuffer, where it has one in its own pixels: a surface in
// points on a scaled screen would be stretched, blurred.
std::unique_ptr<Presenter> direct(SDL_Window* window) {
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return nullptr;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (surface->w != w || surface->h != h) {
        SDL_SetError("the window's framebuffer is %dx%d, not its %dx%d pixels", surface->w, surface->h, w, h);
        return nullptr;
    }
    return framebuffer_presenter(window);
}

}  // namespace

std::unique_ptr<Presenter> choose_presenter(SDL_Window* window) {
    const PresentChoice choice = present_choice(SDL_getenv(PRESENT_SETTING));
    std::unique_ptr<Presenter> presenter;
    std::string why;
    if (choice.direct) {
        presenter = direct(window);
        if (!presenter) why = SDL_GetError();
    }
    if (!presenter && choice.renderer) {
        if (!choice.renderer_name.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, choice.renderer_name.c_str());
        presenter = renderer_presenter(window);
        if (!presenter) why += (why.empty() ? "" : "; through a renderer: ") + std::string(SDL_GetError());
    }
    if (!presenter) throw StartupError("cannot get the window's pixels: " + (why.empty() ? "no way offered" : why));
    return presenter;
}

std::unique_ptr<Presenter> choose_presenter_again(SDL_Window* window) { return framebuffer_presenter(window); }

}  // namespace platform
