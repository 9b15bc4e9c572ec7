#pragma once

#include <SDL.h>

#include <memory>
#include <span>

#include "pixels/canvas.h"

namespace platform {

// How a finished frame reaches the screen: one class per way, chosen once
// as the window opens (choose_presenter, window_system.h). Every frame the platform hands it
// the parts that changed, the whole screen being one part.
class Presenter {
public:
    virtual ~Presenter() = default;

    // The canvas the game draws into, 0x00RRGGBB; the same until follow.
    virtual pixels::Canvas canvas() const = 0;
    // Shows these parts of the canvas, each inside it; the rest stays as last
    // shown. False when the window's pixels are to be taken again.
    virtual bool show(std::span<const SDL_Rect> parts) = 0;
    // After the window changed size or was shown again: takes its pixels
    // again, or goes on with the last frame where new ones cannot be had.
    // False only for the two ways through the window's framebuffer, when
    // the other one now fits it (choose_presenter_again).
    virtual bool follow() = 0;
    // The size of what is shown, in pixels, to which window points map.
    virtual pixels::Size pixel_size() const = 0;
    // The graphics device was reset, and its textures with it.
    virtual void device_reset() {}
};

// The window's own framebuffer: drawn into directly where its pixels are
// 0x00RRGGBB, else through a shadow in that layout which show converts (16-
// and 15-bit screens), also while the window has no framebuffer for now.
// Null, with SDL's error, where no buffer can be had.
std::unique_ptr<Presenter> framebuffer_presenter(SDL_Window* window);
// The shadow alone, as framebuffer_presenter chooses it where the
// framebuffer's pixels are not 0x00RRGGBB.
std::unique_ptr<Presenter> shadow_presenter(SDL_Window* window);
// Whether the game can draw into this framebuffer itself: 0x00RRGGBB.
bool drawable_framebuffer(const SDL_Surface* surface);
// The canvas over a surface of 0x00RRGGBB pixels.
pixels::Canvas canvas_of(const SDL_Surface* surface);
// A renderer's streaming texture, for a window whose framebuffer is missing
// or unusable (Wayland); the renderer named by SDL_HINT_RENDER_DRIVER, or
// SDL's choice. Null, with SDL's error, where it cannot be made.
std::unique_ptr<Presenter> renderer_presenter(SDL_Window* window);

// The page's canvas in the browser, put there part by part.
std::unique_ptr<Presenter> canvas_presenter(SDL_Window* window);

}  // namespace platform
