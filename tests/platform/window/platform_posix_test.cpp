// Starting the platform where only Linux can lack a display: Windows
// always has a desktop.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/startup_error.h"
#include "platform/window/platform.h"
#include "platform/window/start_failure.h"
#include "support/environment.h"

using namespace platform;

namespace {

// With no display and no driver asked for, SDL would settle for one that
// shows nothing; the game must refuse to start unseen.
TEST(NoDisplay, StartFailsRatherThanRunUnseen) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string saved_driver = driver ? driver : "", saved_display = display ? display : "",
                      saved_wayland = wayland ? wayland : "";
    test_support::unset_env("SDL_VIDEODRIVER");
    test_support::unset_env("DISPLAY");
    test_support::unset_env("WAYLAND_DISPLAY");
    EXPECT_THROW(Platform(), StartupError);
    const std::string what = test_platform::start_failure();
    if (driver) test_support::set_env("SDL_VIDEODRIVER", saved_driver.c_str());
    if (display) test_support::set_env("DISPLAY", saved_display.c_str());
    if (wayland) test_support::set_env("WAYLAND_DISPLAY", saved_wayland.c_str());
    // SDL finds no video driver at all, or settles for one that shows nothing.
    EXPECT_TRUE(what.rfind("cannot start SDL: ", 0) == 0 ||
                what == "cannot open a display: no screen to show the game on")
        << what;
    EXPECT_EQ(SDL_WasInit(0), 0u) << "a failed start leaves SDL running";
}

}  // namespace
