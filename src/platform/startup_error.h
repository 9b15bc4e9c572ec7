#pragma once

#include <stdexcept>

namespace platform {

// Thrown only while the game starts: a required file, the window or the
// audio device could not be had. The entry point prints it and exits non-zero.
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace platform
