#include <cstdio>
#include <exception>

#include "flow/game.h"
#include "platform/platform.h"
#include "platform/startup_error.h"

int main() {
    try {
        set_window_icon(Image::load("ico.jpg"));
        Game game;
        game.run();
    } catch (const StartupError& e) {
        std::fprintf(stderr, "plumtide: %s\n", e.what());
        return 1;
    }
}
