#include "platform/system/process.h"

#include <SDL_hints.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

std::atomic<bool> quit_flag{false};
bool taken = false;

// Runs on a thread of its own: asks the frame loop to quit, and ends the
// process itself should the loop not have done so within the grace.
BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    quit_flag = true;
    Sleep(QUIT_GRACE_MS);
    ExitProcess(0);
}

}  // namespace

void guard_standard_streams() {
    // A program of the Windows subsystem starts without standard streams,
    // and the C runtime then drops what is written to them: nothing to open.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
}

void take_quit_signals() {
    if (taken) return;
    taken = true;
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool quit_signalled() { return quit_flag; }

void end_process(int status) { std::exit(status); }

LineWriter::~LineWriter() = default;

void LineWriter::flush() {
    while (!queue_.empty() && write_some()) {
    }
}

void LineWriter::follow_descriptor() {}

bool LineWriter::write_some() {
    // A console or file takes the line at once. A pipe nobody reads could
    // hold it up: Windows has no test for room on a pipe's writing end.
    const std::string& line = queue_.front();
    const int written = _write(fd_, line.data(), static_cast<unsigned>(line.size()));
    if (written < 0) {
        queue_.clear();
        return false;
    }
    return advance(static_cast<std::size_t>(written));
}

LineWriter& standard_output() {
    static LineWriter writer(1);
    return writer;
}

}  // namespace platform
