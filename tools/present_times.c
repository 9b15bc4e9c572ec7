/* Preloaded into the game by tools/measure.py: notes the moment of every
 * present (SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects), as
 * the frame is handed over and so before the X server's reply, on
 * CLOCK_MONOTONIC, in memory, and writes them as seconds, one a line, to
 * the file named by PRESENT_TIMES when the process exits. The game itself
 * knows nothing of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { MAX_TIMES = 1 << 20 };
static double times[MAX_TIMES];
static int count;

static void note(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (count < MAX_TIMES) times[count++] = (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

__attribute__((destructor)) static void write_times(void) {
    const char* path = getenv("PRESENT_TIMES");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    for (int i = 0; i < count; ++i) fprintf(f, "%.9f\n", times[i]);
    fclose(f);
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    note();
    return real(window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int numrects) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    note();
    return real(window, rects, numrects);
}
