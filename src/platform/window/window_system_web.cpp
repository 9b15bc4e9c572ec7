// The browser's window: the page's canvas, which the page's style stretches
// over the whole page; SDL keeps its pixels at the device's own (the page's
// size times devicePixelRatio) and reports a resize of the page as one of
// the window. Frames go to the canvas itself.
#include <SDL.h>
#include <emscripten.h>

#include "platform/window/window_system.h"

namespace platform {

namespace {

// clang-format off: JavaScript, which the C++ formatter would break.
EM_JS(int, page_width, (), { return window.innerWidth; });
EM_JS(int, page_height, (), { return window.innerHeight; });
// clang-format on

}  // namespace

pixels::Size screen_points() { return {page_width(), page_height()}; }

// Resizable, so that SDL follows the page; never full screen, which in a
// browser would take the whole monitor at the first key.
std::uint32_t window_flags() { return SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI; }

std::unique_ptr<Presenter> choose_presenter(SDL_Window* window) { return canvas_presenter(window); }

// The canvas always fits; asked all the same, the answer is the canvas.
std::unique_ptr<Presenter> choose_presenter_again(SDL_Window* window) { return canvas_presenter(window); }

}  // namespace platform
