// A framebuffer of another pixel layout (16- and 15-bit screens): the game
// draws into a shadow of 0x00RRGGBB, and each part shown is converted into
// the window's framebuffer by SDL's blit.
#include <SDL.h>

#include <memory>

#include "platform/system/sdl_ptr.h"
#include "platform/window/presenter.h"

namespace platform {

namespace {

class ShadowFramebuffer final : public Presenter {
public:
    explicit ShadowFramebuffer(SDL_Window* window) : window_(window) {}

    // Makes the shadow at the framebuffer's size or, while the window has
    // none, at the window's size in pixels. False when memory runs out.
    bool take() {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        int w = 0, h = 0;
        if (surface) {
            w = surface->w;
            h = surface->h;
        } else {
            SDL_GetWindowSizeInPixels(window_, &w, &h);
        }
        if (!shadow_ || shadow_->w != w || shadow_->h != h) {
            shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
        }
        return shadow_ != nullptr;
    }

    pixels::Canvas canvas() const override { return canvas_of(shadow_.get()); }

    bool show(std::span<const SDL_Rect> parts) override {
        SDL_Surface* window_surface = SDL_GetWindowSurface(window_);
        // A framebuffer of another size than the shadow: the window changed
        // and the platform has not followed it yet; the parts would not fit.
        if (!window_surface || window_surface->w != shadow_->w || window_surface->h != shadow_->h) return false;
        for (const SDL_Rect& part : parts) {
            SDL_Rect from = part;
            SDL_Rect to = part;
            SDL_BlitSurface(shadow_.get(), &from, window_surface, &to);
        }
        return SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size())) == 0;
    }

    bool follow() override {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface && drawable_framebuffer(surface)) return false;  // the window's own now serves
        return take();
    }

    pixels::Size pixel_size() const override {
        pixels::Size size{};
        SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
        return size;
    }

private:
    SDL_Window* window_;
    SurfacePtr shadow_;
};

}  // namespace

std::unique_ptr<Presenter> shadow_presenter(SDL_Window* window) {
    auto shadow = std::make_unique<ShadowFramebuffer>(window);
    if (!shadow->take()) return nullptr;
    return shadow;
}

}  // namespace platform
