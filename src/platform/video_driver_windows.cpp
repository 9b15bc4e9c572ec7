#include "platform/video_driver.h"

namespace platform {

// Windows has no Wayland compositor to prefer; SDL's own driver is the one.
bool wayland_compositor_answers(const std::string&, int) { return false; }

}  // namespace platform
