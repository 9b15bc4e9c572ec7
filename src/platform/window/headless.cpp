// The null platform: the Platform of the tests, which opens no display. Its
// screen is a plain buffer and its input is what a test puts in (headless.h).
#include "platform/window/headless.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/system/run_error.h"
#include "platform/system/startup_error.h"
#include "platform/window/platform.h"

namespace platform {

using pixels::Canvas;
using pixels::PixelRect;
using pixels::Point;
using pixels::Size;

struct Platform::Backend {
    std::vector<std::uint32_t> buffer;
    std::deque<Event> queued;
    Point mouse{};
    std::optional<std::string> lost;  // why the window is gone, for the next events

    // A zeroed buffer of size (a negative side counts as 0), as the screen.
    Canvas fresh_screen(Size size) {
        const int w = std::max(size.width, 0), h = std::max(size.height, 0);
        buffer.assign(static_cast<std::size_t>(w) * h, 0);
        return {buffer.data(), w, h, w, false};
    }
};

void set_window_icon(const Image&) {}  // no window to show it

Platform::Platform(std::optional<Size> desktop) : backend_(std::make_unique<Backend>()) {
    if (!desktop) throw StartupError("the null platform needs a desktop size");
    desktop_ = *desktop;
    start_sdl(SDL_INIT_TIMER | SDL_INIT_EVENTS, false);
    start_fonts();
    start_clock();
}

Platform::~Platform() { shut_down(); }

// The buffer goes with the backend: nothing to let go before SDL stops.
void Platform::shut_down() { stop(nullptr); }

void Platform::set_caption(std::string_view) {}

Canvas Platform::open_window(Size size) {
    screen_ = backend_->fresh_screen(size);
    return screen_;
}

void Platform::present(std::span<const PixelRect>) {}

std::vector<Event> Platform::events() {
    if (std::optional<std::string> why = std::exchange(backend_->lost, std::nullopt)) throw RunError(*why);
    std::deque<Event>& queued = backend_->queued;
    std::vector<Event> out(std::make_move_iterator(queued.begin()), std::make_move_iterator(queued.end()));
    queued.clear();
    return out;
}

Point Platform::mouse() const { return backend_->mouse; }

void Headless::push_event(Platform& platform, Event event) { platform.backend_->queued.push_back(std::move(event)); }

void Headless::set_held(Platform& platform, Key key, bool down) {
    platform.held_[static_cast<std::size_t>(key)] = down;
}

void Headless::set_mouse(Platform& platform, Point p) { platform.backend_->mouse = p; }

void Headless::lose_window(Platform& platform, std::string why) { platform.backend_->lost = std::move(why); }

void Headless::resize(Platform& platform, Size size) {
    platform.screen_ = platform.backend_->fresh_screen(size);
    push_event(platform, Event::screen_changed());
}

}  // namespace platform
