/*
 * Replaces the display with a pixel buffer in memory and a queue of injected events.
 */
#include "platform/headless.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

using pixels::Canvas;
using pixels::Size;

Canvas Headless::open_window(Size size) {
    // Clamped before the cast, which would turn a negative side into a huge size.
    const int w = std::max(size.width, 0), h = std::max(size.height, 0);
    screen_.assign(static_cast<std::size_t>(w) * h, 0);
    return {screen_.data(), w, h, w, false};
}

std::vector<Event> Headless::events() {
    std::vector<Event> out(std::make_move_iterator(injected_.begin()), std::make_move_iterator(injected_.end()));
    injected_.clear();
    return out;
}

void Headless::push_event(Event event) { injected_.push_back(std::move(event)); }

}  // namespace platform
