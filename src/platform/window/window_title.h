#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

// A caption in the form of X11's older text properties (WM_NAME,
// WM_ICON_NAME), which predate UTF-8.
struct LegacyText {
    bool compound = false;  // COMPOUND_TEXT; else STRING, that is Latin-1
    std::string bytes;
};

// The text with every byte that begins no valid UTF-8 character replaced
// by U+FFFD.
std::string valid_utf8(std::string_view text);

// A UTF-8 text as the older properties hold it faithfully: Latin-1 bytes
// (STRING) where every character is in Latin-1, else compound text whose
// other characters sit in UTF-8 segments, as Xlib itself writes them.
LegacyText legacy_text(std::string_view utf8);

// Gives an open window its caption where SDL's own is wrong: on X11 the
// UTF-8 _NET_WM_NAME and _NET_WM_ICON_NAME and a faithful WM_NAME and
// WM_ICON_NAME; on other video drivers and systems nothing. Call after
// SDL has set the title.
void set_native_caption(SDL_Window* window, std::string_view caption);

}  // namespace platform
