// The game in a browser tab. The browser owns the loop: it calls one pass
// of the frame loop each animation frame, and the page shows what ended the
// game (packaging/web/index.html).
#include <exception>

#include "flow/game.h"
#include "platform/pictures/image.h"
#include "platform/system/browser_loop.h"
#include "platform/system/process.h"
#include "platform/system/startup_error.h"

namespace {

void animation_frame(void* game) { static_cast<flow::Game*>(game)->frame_when_due(); }

// The game, or nothing when it could not start (the page then says why).
flow::Game* start() {
    try {
        platform::set_window_icon(platform::Image::load("ico.jpg"));
        // For the life of the page: the browser's loop outlives main.
        static flow::Game game;
        return &game;
    } catch (const std::exception& e) {
        platform::report_startup_failure(e.what());
        return nullptr;
    }
}

}  // namespace

int main() {
    platform::guard_standard_streams();
    flow::Game* game = start();
    if (!game) return 1;
    platform::hand_loop_to_browser(animation_frame, game);
}
