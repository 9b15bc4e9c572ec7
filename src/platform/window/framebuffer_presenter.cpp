// The window's own framebuffer, drawn into where its pixels are 0x00RRGGBB.
#include <SDL.h>

#include <memory>

#include "platform/window/presenter.h"

namespace platform {

namespace {

class WindowFramebuffer final : public Presenter {
public:
    WindowFramebuffer(SDL_Window* window, SDL_Surface* surface) : window_(window), surface_(surface) {}

    pixels::Canvas canvas() const override { return canvas_of(surface_); }

    bool show(std::span<const SDL_Rect> parts) override {
        return SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size())) == 0;
    }

    bool follow() override {
        // SDL frees the old framebuffer here once the window changed size or
        // was shown again: the canvas over it is gone from this call on.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || !drawable_framebuffer(surface)) return false;
        surface_ = surface;
        return true;
    }

    pixels::Size pixel_size() const override {
        pixels::Size size{};
        SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
        return size;
    }

private:
    SDL_Window* window_;
    SDL_Surface* surface_;
};

}  // namespace

bool drawable_framebuffer(const SDL_Surface* surface) {
    const std::uint32_t format = surface->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

pixels::Canvas canvas_of(const SDL_Surface* surface) {
    return {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4, false};
}

std::unique_ptr<Presenter> framebuffer_presenter(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface && drawable_framebuffer(surface)) return std::make_unique<WindowFramebuffer>(window, surface);
    return shadow_presenter(window);
}

}  // namespace platform
