#include <cstdio>
#include <exception>

#include "flow/game.h"
#include "platform/system/process.h"
#include "platform/system/startup_error.h"
#include "platform/window/platform.h"

int main() {
    // Before anything opens a file: a closed descriptor 1 or 2 would go to
    // the X connection, and what a library prints would corrupt it.
    platform::guard_standard_streams();
    try {
        platform::set_window_icon(platform::Image::load("ico.jpg"));
        flow::Game game;
        game.run();
    } catch (const std::exception& e) {
        // Start-up failures, and anything else that escapes, end with one line.
        platform::report_startup_failure(e.what());
        return 1;
    }
}
