// How a failure reaches the player on Linux: one line on standard error.
#include <cstdio>

#include "platform/system/run_error.h"
#include "platform/system/startup_error.h"

namespace platform {

void report_startup_failure(const std::string& message) { std::fprintf(stderr, "plumtide: %s\n", message.c_str()); }

void report_run_failure(const std::string& message) {
    std::fprintf(stderr, "plumtide: stopped: %s\n", message.c_str());
}

}  // namespace platform
