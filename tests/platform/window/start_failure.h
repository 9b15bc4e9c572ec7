#pragma once

#include <string>

#include "platform/system/startup_error.h"
#include "platform/window/platform.h"

namespace test_platform {

// What starting the real platform fails with now: the StartupError's
// message, or empty when it starts.
inline std::string start_failure() {
    try {
        const platform::Platform started;
    } catch (const platform::StartupError& e) {
        return e.what();
    }
    return {};
}

}  // namespace test_platform
