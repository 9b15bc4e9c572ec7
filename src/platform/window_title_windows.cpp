#include "platform/window_title.h"

namespace platform {

// SDL's own caption is right on Windows: it hands the title over in UTF-16.
void set_native_caption(SDL_Window*, std::string_view) {}

}  // namespace platform
