// Entry point of every unit-test binary: SDL runs on its dummy video driver
// and a silent sound driver (unless the caller chose others) and never
// needs a display or a sound card.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/environment.h"

// Caches that the system libraries keep for the life of the process are not
// leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libSDL2\nleak:libfreetype\n"; }

namespace {
// A quit path taken by mistake would end the whole binary with status 0,
// which reads as a pass; outside a death test it is a failure.
void fail_on_unexpected_exit() {
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return;
    if (testing::UnitTest::GetInstance()->current_test_info() == nullptr) return;
    std::fputs("the process ended in the middle of a test\n", stderr);
    std::_Exit(1);
}
}  // namespace

int main(int argc, char** argv) {
    test_support::set_env("SDL_VIDEODRIVER", "dummy", false);
    test_support::set_env("SDL_AUDIODRIVER", TEST_AUDIO_DRIVER, false);
    testing::InitGoogleTest(&argc, argv);
    std::atexit(fail_on_unexpected_exit);
    return RUN_ALL_TESTS();
}
