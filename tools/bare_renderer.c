/* The smallest SDL program that presents as the game does where the window
 * has no framebuffer of its own (Wayland): a full-screen window at the
 * desktop's mode, a streaming texture of its pixels updated whole and
 * shown through the renderer 60 times a second. tools/wayland_cpu.py runs
 * it beside the game. */
#include <SDL.h>
#include <stdlib.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return 1;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w, mode.h,
                                     SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, 0);
    if (!r) return 1;
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(r, &pw, &ph);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    Uint32* pixels = malloc((size_t)pw * ph * 4);
    if (!t || !pixels) return 1;
    Uint64 next = SDL_GetPerformanceCounter();
    const Uint64 period = SDL_GetPerformanceFrequency() / 60;
    for (Uint32 frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) return 0;
        }
        for (int i = 0; i < pw * ph; ++i) pixels[i] = 0x202040u + (frame & 15);
        SDL_UpdateTexture(t, NULL, pixels, pw * 4);
        SDL_RenderCopy(r, t, NULL, NULL);
        SDL_RenderPresent(r);
        next += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay((Uint32)((next - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
}
