// The start and shut-down steps the real and the null platform share; each
// adds only what its own backend needs (platform.cpp, headless.cpp).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>

#include "platform/system/startup_error.h"
#include "platform/window/platform.h"

namespace platform {

void Platform::start_sdl(std::uint32_t subsystems, bool retry_unhinted) {
    bool started = SDL_Init(subsystems) == 0;
    if (!started && retry_unhinted) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        started = SDL_Init(subsystems) == 0;
    }
    if (!started) throw StartupError(std::string("cannot start SDL: ") + SDL_GetError());
}

void Platform::start_fonts() {
    if (TTF_Init() != 0) {
        const std::string why = TTF_GetError();
        SDL_Quit();
        throw StartupError("cannot start font rendering: " + why);
    }
}

void Platform::start_clock() {
    started_ = true;
    last_tick_ = clock_->now();
}

void Platform::stop(void (*close_window)(Backend&)) {
    if (!started_) return;
    started_ = false;
    TTF_Quit();  // fonts still alive keep their own reference
    screen_ = {};
    if (close_window) close_window(*backend_);
    SDL_Quit();
}

}  // namespace platform
