#include "platform/system/clock_wait.h"

#include <windows.h>

// Newer than the MinGW-w64 headers this is built with; the value is Windows' own.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

void sleep_for_ns(std::uint64_t ns) {
    if (ns == 0) return;
    // A high-resolution waitable timer (Windows 10 1803 on) sleeps to within
    // a fraction of a millisecond, where Sleep rounds up to the 15.6 ms tick.
    thread_local HANDLE timer =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) {
        Sleep(static_cast<DWORD>((ns + 999999) / 1000000));
        return;
    }
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>((ns + 99) / 100);  // relative, in 100 ns units
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        Sleep(static_cast<DWORD>((ns + 999999) / 1000000));
        return;
    }
    WaitForSingleObject(timer, INFINITE);
}

}  // namespace platform
