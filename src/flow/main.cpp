#include <cstdio>
#include <exception>

#include "flow/game.h"
#include "platform/platform.h"

int main() {
    try {
        platform::set_window_icon(platform::Image::load("ico.jpg"));
        flow::Game game;
        game.run();
    } catch (const std::exception& e) {
        // Start-up failures, and anything else that escapes, end with one line.
        std::fprintf(stderr, "plumtide: %s\n", e.what());
        return 1;
    }
}
