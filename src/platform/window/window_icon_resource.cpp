// The window's icon on Windows: the program's own, the same drawing as
// ico.jpg, which holds every size Windows asks for (16 pixels in the title
// bar, 32 in the task switcher) with see-through corners, and which SDL gives
// every window it opens. The picture, one opaque square that Windows would
// shrink for each, is left aside.
#include <SDL.h>

#include "platform/window/window_system.h"

namespace platform {

void apply_window_icon(SDL_Window*, const Image&) {}

}  // namespace platform
