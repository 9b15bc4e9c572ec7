#pragma once

#include <string>

#include "pixels/canvas.h"
#include "platform/window/events.h"
#include "platform/window/platform.h"

namespace platform {

// For tests, on the null platform (platform_window_null) only: what its next calls
// report. The game's own binary links the real platform, which has none of
// these.
class Headless {
public:
    // Queues an event for the next call of events.
    static void push_event(Platform& platform, Event event);
    // Presses or releases a key for held, until set otherwise.
    static void set_held(Platform& platform, Key key, bool down);
    // Moves the mouse for mouse.
    static void set_mouse(Platform& platform, pixels::Point p);
    // Gives the window a new size: a fresh buffer becomes the screen and a
    // screen change is queued, as a resized window does.
    static void resize(Platform& platform, pixels::Size size);
    // The next call of events throws RunError with why, as the real one does
    // when the window's pixels cannot be had again.
    static void lose_window(Platform& platform, std::string why);
};

}  // namespace platform
