// Entry point of every unit-test binary: SDL runs on its dummy drivers
// (unless the caller chose others) and never needs a display or a sound card.

#include <gtest/gtest.h>

#include <cstdlib>

// Caches that the system libraries keep for the life of the process are not
// leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libSDL2\nleak:libfreetype\n";
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
