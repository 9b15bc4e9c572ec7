#include "platform/window/video_driver.h"

namespace platform {

std::string wayland_socket_path(const char* wayland_display, const char* runtime_dir) {
    std::string name = wayland_display ? wayland_display : "";
    if (name.empty()) return {};
    if (name.front() == '/') return name;
    const std::string folder = runtime_dir ? runtime_dir : "";
    if (folder.empty()) return {};  // libwayland refuses a relative name without it too
    return folder + "/" + name;
}

std::string preferred_video_drivers(const char* player_choice, bool wayland_live) {
    if (player_choice && *player_choice) return {};
    // SDL 2 tries X11 before Wayland, so on a Wayland desktop with Xwayland
    // the game would run through Xwayland, blurred on a scaled output.
    return wayland_live ? "wayland,x11" : "";
}

}  // namespace platform
