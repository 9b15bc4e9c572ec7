/* Used by tools/screen_changes.py: writes the moment, on CLOCK_MONOTONIC in
 * seconds, of every change to the X screen's contents, one a line, for the
 * seconds given. It watches the root window through the DAMAGE extension,
 * so it sees what reaches the screen whatever program drew it (the Linux
 * build, or the Windows build through Wine). */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 10.0;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "damage_times: cannot open the display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XDamageQueryExtension(display, &event_base, &error_base)) {
        fprintf(stderr, "damage_times: the X server has no DAMAGE extension\n");
        return 1;
    }
    const Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
    XSync(display, False);
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const double end = now() + seconds;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (now() < end) {
        if (!XPending(display)) {
            poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == event_base + XDamageNotify) {
            printf("%.6f\n", now());
            // Emptied, so the next change reports again.
            XDamageSubtract(display, damage, None, None);
        }
    }
    fflush(stdout);
    XCloseDisplay(display);
    return 0;
}
