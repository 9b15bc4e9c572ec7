#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "pixels/canvas.h"
#include "platform/events.h"

namespace platform {

// What a platform started without a display shows and hears, for tests: its
// screen is a plain buffer, and its events and mouse position are the ones a
// test puts in. The platform holds one when started headless and hands the
// calls that would reach the display to it.
class Headless {
public:
    // A buffer of size, zeroed; a negative side counts as 0. Any canvas
    // handed out before points at the old buffer no more.
    pixels::Canvas open_window(pixels::Size size);
    // The events queued since the last call, oldest first.
    std::vector<Event> events();
    pixels::Point mouse() const { return mouse_; }

    // For tests: queues an event for the next call of events.
    void push_event(Event event);
    // For tests: moves the mouse for mouse.
    void set_mouse(pixels::Point p) { mouse_ = p; }

private:
    std::vector<std::uint32_t> screen_;
    std::deque<Event> injected_;
    pixels::Point mouse_{};
};

}  // namespace platform
