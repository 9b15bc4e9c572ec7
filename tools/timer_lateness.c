/* Used by tools/screen_changes.py --timers: how late Windows' waits wake
 * for a frame's sleep, built with MinGW-w64 and run under Wine: the
 * high-resolution waitable timer the game sleeps on, a plain waitable
 * timer, and Sleep. Prints one line per way: the lateness's mean, median,
 * 99th percentile and maximum in milliseconds over 300 waits. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

enum { WAITS = 300 };
static LARGE_INTEGER frequency;

static double now_ms(void) {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

static int by_value(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static void report(const char* way, double* late) {
    qsort(late, WAITS, sizeof *late, by_value);
    double sum = 0;
    for (int i = 0; i < WAITS; ++i) sum += late[i];
    printf("%-34s late by: mean %.3f ms, median %.3f, p99 %.3f, max %.3f\n", way, sum / WAITS, late[WAITS / 2],
           late[WAITS * 99 / 100], late[WAITS - 1]);
}

static void timer(const char* way, DWORD flags) {
    HANDLE handle = CreateWaitableTimerExW(NULL, NULL, flags, TIMER_ALL_ACCESS);
    if (!handle) {
        printf("%-34s not offered (error %lu)\n", way, GetLastError());
        return;
    }
    double late[WAITS];
    for (int i = 0; i < WAITS; ++i) {
        const double start = now_ms();
        LARGE_INTEGER due;
        due.QuadPart = -166667;  // 1/60 s from now, in 100 ns units
        SetWaitableTimer(handle, &due, 0, NULL, NULL, FALSE);
        WaitForSingleObject(handle, INFINITE);
        late[i] = now_ms() - start - 16.6667;
    }
    CloseHandle(handle);
    report(way, late);
}

int main(void) {
    QueryPerformanceFrequency(&frequency);
    timer("high-resolution timer, 16.667 ms", CREATE_WAITABLE_TIMER_HIGH_RESOLUTION);
    timer("plain waitable timer, 16.667 ms", 0);
    double late[WAITS];
    for (int i = 0; i < WAITS; ++i) {
        const double start = now_ms();
        Sleep(16);
        late[i] = now_ms() - start - 16.0;
    }
    report("Sleep(16)", late);
    return 0;
}
