// Frames through an SDL renderer, for a window whose own framebuffer is
// missing or unusable: the game draws into a shadow, each part shown is
// uploaded into a streaming texture, and the whole texture is presented.
#include <SDL.h>

#include <memory>

#include "platform/system/sdl_ptr.h"
#include "platform/window/presenter.h"

namespace platform {

namespace {

class RendererPresenter final : public Presenter {
public:
    explicit RendererPresenter(SDL_Window* window) : window_(window) {}

    // The renderer, its texture and the shadow at the renderer's output
    // size. False, with SDL's error, when one cannot be made.
    bool open() {
        // No vsync: the clock paces the loop, and a hidden window must not stall it.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        renderer_.reset(SDL_CreateRenderer(window_, -1, 0));
        if (!renderer_) return false;
        pixels::Size size{};
        if (SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height) != 0) return false;
        texture_ = make_texture(size);
        if (!texture_) return false;
        shadow_.reset(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888));
        return shadow_ != nullptr;
    }

    pixels::Canvas canvas() const override { return canvas_of(shadow_.get()); }

    bool show(std::span<const SDL_Rect> parts) override {
        // The texture keeps what it was given before; only the parts change,
        // and the whole texture is shown again.
        const auto* pixels = static_cast<const std::uint8_t*>(shadow_->pixels);
        for (const SDL_Rect& r : parts) {
            SDL_UpdateTexture(
                texture_.get(), &r,
                pixels + static_cast<std::ptrdiff_t>(r.y) * shadow_->pitch + static_cast<std::ptrdiff_t>(r.x) * 4,
                shadow_->pitch);
        }
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
        return true;
    }

    bool follow() override {
        const pixels::Size size = pixel_size();
        if (size.width == shadow_->w && size.height == shadow_->h) return true;  // the texture still holds the frame
        SdlPtr<SDL_Texture> texture = make_texture(size);
        SurfacePtr shadow(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888));
        // Without room for the new size the old frame goes on, stretched.
        if (!texture || !shadow) return true;
        texture_ = std::move(texture);
        shadow_ = std::move(shadow);
        return true;
    }

    pixels::Size pixel_size() const override {
        pixels::Size size{};
        if (SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height) != 0) return {};
        return size;
    }

    // The texture is gone with the device; the shadow keeps the frame.
    void device_reset() override { texture_ = make_texture({shadow_->w, shadow_->h}); }

private:
    SdlPtr<SDL_Texture> make_texture(pixels::Size size) const {
        return SdlPtr<SDL_Texture>(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                                     SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
    }

    SDL_Window* window_;
    // Freed in reverse order: the surface and texture before the renderer.
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    SurfacePtr shadow_;
};

}  // namespace

std::unique_ptr<Presenter> renderer_presenter(SDL_Window* window) {
    auto presenter = std::make_unique<RendererPresenter>(window);
    if (!presenter->open()) return nullptr;
    return presenter;
}

}  // namespace platform
