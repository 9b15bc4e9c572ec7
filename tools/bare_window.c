/* The smallest SDL program that shows a frame the way the game does: a
 * full-screen window at the desktop's mode, its own framebuffer filled and
 * handed to the window, text input on. tools/startup.py times it beside the
 * game. */
#include <SDL.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return 1;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w, mode.h,
                                     SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    SDL_StartTextInput();
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 20, 20, 40));
        SDL_UpdateWindowSurface(w);
        SDL_Delay(16);
    }
}
