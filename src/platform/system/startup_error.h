#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Thrown only while the game starts: a required file, the window or the
// audio device could not be had. The entry point prints it and exits non-zero.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The error of a data file that could not be had: "cannot load FILE: why".
inline StartupError cannot_load(const std::string& file, const std::string& why) {
    return StartupError("cannot load " + file + ": " + why);
}

// Tells the player why the game could not start: "plumtide: message" on
// stderr and, where a program has no terminal (Windows), in a message box.
void report_startup_failure(const std::string& message);

}  // namespace platform
