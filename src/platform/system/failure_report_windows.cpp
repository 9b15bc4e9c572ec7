// How a failure reaches the player on Windows: the line on standard error,
// for a console or a log, and a message box, since a GUI program started
// from the desktop has no terminal.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/system/run_error.h"
#include "platform/system/startup_error.h"

namespace platform {

namespace {

void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    const int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), n);
    MessageBoxW(nullptr, text.c_str(), L"Plumtide", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

void report_startup_failure(const std::string& message) { report("plumtide: " + message); }

void report_run_failure(const std::string& message) { report("plumtide: stopped: " + message); }

}  // namespace platform
