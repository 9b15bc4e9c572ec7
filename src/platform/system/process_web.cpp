// The process in a browser tab: no descriptors to guard and no signals; a
// line on standard output reaches the browser's console.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/process.h"

namespace platform {

void guard_standard_streams() {}

void take_quit_signals() {}

bool quit_signalled() { return false; }

void end_process(int status) {
    // Stops the browser's calls of the frame loop and shuts the runtime down,
    // which tells the page (its onExit) that the game has ended.
    emscripten_cancel_main_loop();
    emscripten_force_exit(status);
    __builtin_unreachable();
}

LineWriter::~LineWriter() = default;

void LineWriter::flush() {
    while (!queue_.empty() && write_some()) {
    }
}

// The console takes every line at once.
void LineWriter::follow_descriptor() {}

bool LineWriter::write_some() {
    const std::string& line = queue_.front();
    const ssize_t written = write(fd_, line.data(), line.size());
    if (written < 0) {
        if (errno != EINTR) queue_.clear();
        return false;
    }
    return advance(static_cast<std::size_t>(written));
}

LineWriter& standard_output() {
    static LineWriter writer(STDOUT_FILENO);
    return writer;
}

}  // namespace platform
