#include <emscripten.h>

#include <cstdio>

#include "platform/system/run_error.h"
#include "platform/system/startup_error.h"

namespace platform {

namespace {

// The page's own words for a game that could not start, or stopped while it
// ran (packaging/web).
// clang-format off: JavaScript, which the C++ formatter would break.
EM_JS(void, show_startup_failure, (const char* message), {
    if (Module["plumtideFailed"]) Module["plumtideFailed"](UTF8ToString(message));
});
EM_JS(void, show_run_failure, (const char* message), {
    if (Module["plumtideStopped"]) Module["plumtideStopped"](UTF8ToString(message));
});
// clang-format on

}  // namespace

// On the browser's console, and on the page in words, as a message box
// tells a Windows player.
void report_startup_failure(const std::string& message) {
    std::fprintf(stderr, "plumtide: %s\n", message.c_str());
    show_startup_failure(message.c_str());
}

void report_run_failure(const std::string& message) {
    std::fprintf(stderr, "plumtide: stopped: %s\n", message.c_str());
    show_run_failure(message.c_str());
}

}  // namespace platform
