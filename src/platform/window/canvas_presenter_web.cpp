// Frames in the browser: the game draws into a buffer of the canvas's size,
// and each part shown is converted to the canvas's byte order (R, G, B, A)
// and put on the canvas's 2D context, so that only what changed is copied.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/presenter.h"

namespace platform {

namespace {

// The page's one canvas, whose 2D context is taken once: SDL draws nothing
// into it itself.
constexpr const char* CANVAS = "#canvas";

// clang-format off: JavaScript, which the C++ formatter would break.
EM_JS(void, put_on_canvas, (const std::uint8_t* rgba, int x, int y, int w, int h), {
    const canvas = Module["canvas"];
    if (!canvas) return;
    if (!Module["plumtideContext"] || Module["plumtideContext"].canvas != canvas) {
        Module["plumtideContext"] = canvas.getContext("2d", {alpha : false, desynchronized : true});
    }
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    Module["plumtideContext"].putImageData(image, x, y);
});
// clang-format on

class CanvasPresenter final : public Presenter {
public:
    CanvasPresenter() { follow(); }

    pixels::Canvas canvas() const override {
        return {const_cast<std::uint32_t*>(pixels_.data()), size_.width, size_.height, size_.width, false};
    }

    bool show(std::span<const SDL_Rect> parts) override {
        for (const SDL_Rect& r : parts) {
            const std::size_t count = static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h);
            // Grows only for a part larger than any before it.
            if (rgba_.size() < count) rgba_.resize(count);
            std::uint32_t* out = rgba_.data();
            for (int y = r.y; y < r.y + r.h; ++y) {
                const std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * size_.width + r.x;
                for (int x = 0; x < r.w; ++x) {
                    const std::uint32_t p = row[x];  // 0x00RRGGBB: bytes B, G, R, 0
                    *out++ = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
                }
            }
            put_on_canvas(reinterpret_cast<const std::uint8_t*>(rgba_.data()), r.x, r.y, r.w, r.h);
        }
        return true;
    }

    bool follow() override {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(CANVAS, &w, &h);
        if (w != size_.width || h != size_.height || pixels_.empty()) {
            size_ = {w, h};
            pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        }
        return true;
    }

    pixels::Size pixel_size() const override {
        int w = 0, h = 0;
        emscripten_get_canvas_element_size(CANVAS, &w, &h);
        return {w, h};
    }

private:
    pixels::Size size_{};
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> rgba_;  // one part in the canvas's byte order
};

}  // namespace

// SDL keeps the canvas element at the window's size in pixels; the window
// itself is not needed.
std::unique_ptr<Presenter> canvas_presenter(SDL_Window*) { return std::make_unique<CanvasPresenter>(); }

}  // namespace platform
