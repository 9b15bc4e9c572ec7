#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Thrown only while the game runs, never at start: the window's pixels
// could not be had again, or a refit for a new screen could not make its
// fonts or pictures. The loop catches it in one place and ends the game.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Tells the player why the running game stopped: "plumtide: stopped: message"
// on stderr and, where a program has no terminal (Windows), in a message
// box; in the browser on the page.
void report_run_failure(const std::string& message);

}  // namespace platform
