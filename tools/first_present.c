/* Preloaded by tools/startup.py: at the first present (SDL_UpdateWindowSurface
 * or SDL_UpdateWindowSurfaceRects) writes the moment, on CLOCK_MONOTONIC in
 * seconds, to the file named by FIRST_PRESENT and ends the process at once;
 * the program itself knows nothing of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void noted(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* path = getenv("FIRST_PRESENT");
    FILE* f = path ? fopen(path, "w") : NULL;
    if (f) {
        fprintf(f, "%.9f\n", (double)ts.tv_sec + (double)ts.tv_nsec / 1e9);
        fclose(f);
    }
    _exit(0);
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = real(window);
    noted();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int numrects) {
    static int (*real)(void*, const void*, int);
    if (!real) real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    const int result = real(window, rects, numrects);
    noted();
    return result;
}
