#include "platform/window/video_driver.h"

namespace platform {

// Only Linux has a Wayland compositor to prefer; elsewhere SDL's own video
// driver is the one.
bool wayland_compositor_answers(const std::string&, int) { return false; }

}  // namespace platform
