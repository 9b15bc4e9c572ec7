#include "platform/window/window_title.h"

namespace platform {

// SDL's own caption is right where the system takes the title whole: Windows
// (in UTF-16) and the browser (as the page's title).
void set_native_caption(SDL_Window*, std::string_view) {}

}  // namespace platform
