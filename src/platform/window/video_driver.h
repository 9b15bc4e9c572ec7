#pragma once

#include <string>

namespace platform {

// The socket a Wayland client connects to for this WAYLAND_DISPLAY: an
// absolute path as it is, any other name inside runtime_dir
// (XDG_RUNTIME_DIR); empty when either is unset or empty where needed.
std::string wayland_socket_path(const char* wayland_display, const char* runtime_dir);

// How long a compositor may take to answer before the game counts it out.
constexpr int WAYLAND_ANSWER_MS = 2000;

// Whether a Wayland compositor answers on that socket path within
// timeout_ms: it takes the connection and announces, before its answer to
// a sync, every global SDL needs to show a window (wl_compositor, wl_shm,
// wl_seat, wl_output, xdg_wm_base). False for no path, no file, a socket
// nobody listens on, and a peer that hangs up, stays silent, reports an
// error or lacks one of them.
bool wayland_compositor_answers(const std::string& path, int timeout_ms);

// The video drivers to ask SDL for, first choice first, when the player's
// SDL_VIDEODRIVER is player_choice: native Wayland where a compositor is
// live, X11 should Wayland not start. Empty leaves the choice to SDL: the
// player has made one, or no compositor is there.
std::string preferred_video_drivers(const char* player_choice, bool wayland_live);

}  // namespace platform
