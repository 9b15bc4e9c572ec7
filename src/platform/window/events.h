#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace platform {

// The keys the game tells apart; every other key is Other.
enum class Key { Other, Escape, Return, KeypadEnter, Space, P, R, Left, Right, Up, Down, A, D, W, S };
// How many keys there are, for tables indexed by Key; S must stay the last key.
constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::S) + 1;

// One pending input event. A key down carries the text it typed (possibly
// empty); wheel steps arrive as mouse buttons 4 (up), 5 (down), 6 (left) and
// 7 (right); the extra buttons X1 and X2 are 8 and 9. A screen change says
// the window's picture was replaced (its size or its pixels): what was drawn
// is gone, and Platform::screen gives the canvas to draw into from then on.
// An expose says what the window shows may be gone while the canvas still
// holds it: the next present is to show all of it.
struct Event {
    enum class Kind { Quit, KeyDown, MouseDown, ScreenChanged, Exposed };
    Kind kind = Kind::Quit;
    Key key = Key::Other;
    std::string text;
    int button = 0;
    int x = 0;
    int y = 0;

    // The window was asked to close.
    static Event quit() { return {}; }
    // A key pressed, with the text it typed.
    static Event key_down(Key key, std::string text = {}) { return {Kind::KeyDown, key, std::move(text), 0, 0, 0}; }
    // A mouse button pressed at window pixel (x, y).
    static Event mouse_down(int button, int x, int y) { return {Kind::MouseDown, Key::Other, {}, button, x, y}; }
    // The screen image was replaced; the old canvas must not be drawn into.
    static Event screen_changed() { return {Kind::ScreenChanged, Key::Other, {}, 0, 0, 0}; }
    // What the window shows is in doubt: exposed, shown, restored or resized.
    static Event exposed() { return {Kind::Exposed, Key::Other, {}, 0, 0, 0}; }
};

}  // namespace platform
