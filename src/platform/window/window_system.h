#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "pixels/canvas.h"
#include "platform/pictures/image.h"
#include "platform/window/presenter.h"

namespace platform {

// What the SDL window does in each system's own way: on the desktop
// (window_system_desktop.cpp, Linux and Windows) it fills the monitor; in
// the browser (window_system_web.cpp) it fills the page.

// The size of the screen the game fills, in points: the desktop's display
// mode, or the page's. Throws StartupError when it cannot be read.
pixels::Size screen_points();

// The flags the window opens with.
std::uint32_t window_flags();

// Gives the open window the icon picture (read from ico.jpg), as this
// system shows a window's icon.
void apply_window_icon(SDL_Window* window, const Image& icon);

// The way this system's window shows frames, chosen once as it opens: on the
// desktop by PRESENT_SETTING, in the browser the page's canvas. Throws
// StartupError when there is none.
std::unique_ptr<Presenter> choose_presenter(SDL_Window* window);

// The way after the one chosen stopped fitting the window (Presenter::follow):
// on the desktop the other way through its framebuffer. Null, with SDL's
// error, when none can be had.
std::unique_ptr<Presenter> choose_presenter_again(SDL_Window* window);

}  // namespace platform
