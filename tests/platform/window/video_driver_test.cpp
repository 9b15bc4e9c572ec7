// Which video drivers the game asks SDL for, and where it looks for the
// Wayland compositor.
#include "platform/window/video_driver.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// An absolute display name is taken as it stands and needs no runtime folder. A relative one is
// joined to the folder with a slash, so without a folder, or without a name, the result is empty
// rather than half a path.
TEST(WaylandSocketPath, RelativeNamesLiveInTheRuntimeFolderAndPathsStandAlone) {
    struct Case {
        const char* display;
        const char* runtime;
        std::string want;
    };
    const Case cases[] = {
        {"wayland-1", "/run/user/1000", "/run/user/1000/wayland-1"},
        {"/tmp/elsewhere/wayland-0", "/run/user/1000", "/tmp/elsewhere/wayland-0"},
        {"/tmp/elsewhere/wayland-0", nullptr, "/tmp/elsewhere/wayland-0"},
        {"wayland-1", nullptr, ""},
        {"wayland-1", "", ""},
        {nullptr, "/run/user/1000", ""},
        {"", "/run/user/1000", ""},
    };
    for (const Case& c : cases) {
        // The fallbacks also keep a null pointer out of std::string, which cannot be built from
        // one.
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " in " + (c.runtime ? c.runtime : "(unset)"));
        EXPECT_EQ(wayland_socket_path(c.display, c.runtime), c.want);
    }
}

// A list is expected only when the player's setting is null or empty and a compositor is live. A
// named driver gives an empty list, even wayland itself.
TEST(PreferredVideoDrivers, WaylandFirstOnlyWhereThePlayerLeftTheChoiceOpen) {
    struct Case {
        const char* player;
        bool live;
        std::string want;
    };
    const Case cases[] = {
        {nullptr, true, "wayland,x11"}, {"", true, "wayland,x11"}, {nullptr, false, ""}, {"x11", true, ""},
        {"wayland", false, ""},         {"kmsdrm", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player ? c.player : "(unset)") + (c.live ? ", live" : ", none"));
        EXPECT_EQ(preferred_video_drivers(c.player, c.live), c.want);
    }
}

}  // namespace
