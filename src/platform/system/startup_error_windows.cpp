#include "platform/system/startup_error.h"

#include <windows.h>

#include <cstdio>

namespace platform {

// A GUI program started from the desktop has no terminal: the player sees
// the message box, a console or a log sees the line.
void report_startup_failure(const std::string& message) {
    const std::string line = "plumtide: " + message;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    const int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), n);
    MessageBoxW(nullptr, text.c_str(), L"Plumtide", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace platform
