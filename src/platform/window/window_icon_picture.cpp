// The window's icon on Linux and in the browser: the picture itself.
#include <SDL.h>

#include "platform/system/sdl_ptr.h"
#include "platform/window/window_system.h"

namespace platform {

void apply_window_icon(SDL_Window* window, const Image& icon) {
    if (!window || icon.empty()) return;
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.data()), icon.width(),
                                                                icon.height(), 32, icon.width() * 4,
                                                                SDL_PIXELFORMAT_RGB888));
    if (!surface) return;  // a missing icon is cosmetic
    SDL_SetWindowIcon(window, surface.get());
}

}  // namespace platform
