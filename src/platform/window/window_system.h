#pragma once

#include <cstdint>

#include "pixels/canvas.h"

namespace platform {

// What the SDL window does in each system's own way: on the desktop
// (window_system_desktop.cpp, Linux and Windows) it fills the monitor; in
// the browser (window_system_web.cpp) it fills the page.

// The size of the screen the game fills, in points: the desktop's display
// mode, or the page's. Throws StartupError when it cannot be read.
pixels::Size screen_points();

// The flags the window opens with.
std::uint32_t window_flags();

}  // namespace platform
