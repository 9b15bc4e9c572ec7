/*
 * Turns platform events into short strings. The helpers for expected values build a real event and
 * send it through the same describe as the recorded ones, so both sides of a comparison share one
 * format.
 */
#pragma once

// Events as short texts, so that a test compares lists of them readably.

#include <string>
#include <vector>

#include "platform/window/events.h"

namespace test_support {

inline std::string describe(const platform::Event& e) {
    switch (e.kind) {
        case platform::Event::Kind::Quit: return "quit";
        case platform::Event::Kind::KeyDown:
            // The quotes keep a key without text visible, as ''.
            return "key " + std::to_string(static_cast<int>(e.key)) + " '" + e.text + "'";
        case platform::Event::Kind::MouseDown:
            return "button " + std::to_string(e.button) + " at " + std::to_string(e.x) + "," + std::to_string(e.y);
        case platform::Event::Kind::ScreenChanged: return "screen changed";
        case platform::Event::Kind::Exposed: return "exposed";
    }
    // Reached only by a kind that the switch does not list.
    return "?";
}

inline std::vector<std::string> describe(const std::vector<platform::Event>& events) {
    std::vector<std::string> out;
    for (const platform::Event& e : events) out.push_back(describe(e));
    return out;
}

inline std::string key(platform::Key k, const std::string& text = "") {
    return describe(platform::Event::key_down(k, text));
}
inline std::string button(int b, int x, int y) { return describe(platform::Event::mouse_down(b, x, y)); }

}  // namespace test_support
