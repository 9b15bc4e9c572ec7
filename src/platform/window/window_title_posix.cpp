// The caption on X11. SDL 2.26 converts the title with Xlib's text
// functions in the process's locale, which is "C" (Latin-1 to Xlib) unless
// the program sets one: WM_NAME then holds the UTF-8 bytes labelled as
// Latin-1, and the UTF-8 conversion fails on any character outside Latin-1,
// so SDL never sets _NET_WM_NAME. The properties are written here whole,
// independent of the locale.
#include "platform/window/window_title.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

void set_native_caption(SDL_Window* window, std::string_view caption) {
    if (!window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    const auto put = [&](Atom name, Atom type, const std::string& bytes) {
        XChangeProperty(display, xwindow, name, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    };
    const std::string utf8 = valid_utf8(caption);
    const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
    put(XInternAtom(display, "_NET_WM_NAME", False), utf8_string, utf8);
    put(XInternAtom(display, "_NET_WM_ICON_NAME", False), utf8_string, utf8);
    const LegacyText legacy = legacy_text(utf8);
    const Atom legacy_type = legacy.compound ? XInternAtom(display, "COMPOUND_TEXT", False) : XA_STRING;
    put(XA_WM_NAME, legacy_type, legacy.bytes);
    put(XA_WM_ICON_NAME, legacy_type, legacy.bytes);
    XFlush(display);
}

}  // namespace platform
