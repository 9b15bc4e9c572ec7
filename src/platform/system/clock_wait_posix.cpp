#include "platform/system/clock_wait.h"

#include <sys/prctl.h>
#include <time.h>

#include <cerrno>

namespace platform {

namespace {
// The timer slack the sleeping thread asks for: a sleep ends within this of
// its deadline, where Linux's default lets it run 50 µs over.
constexpr unsigned long SLACK_NS = 1000;
constexpr long NS_PER_S = 1000000000L;
}  // namespace

void sleep_for_ns(std::uint64_t ns) {
    if (ns == 0) return;
    // Per thread: the thread that ticks is the one that sleeps.
    thread_local const bool slack_set = prctl(PR_SET_TIMERSLACK, SLACK_NS, 0, 0, 0) == 0;
    (void)slack_set;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ns / NS_PER_S);
    deadline.tv_nsec += static_cast<long>(ns % NS_PER_S);
    if (deadline.tv_nsec >= NS_PER_S) {
        deadline.tv_nsec -= NS_PER_S;
        ++deadline.tv_sec;
    }
    // To an absolute deadline, so a signal that wakes the thread early
    // costs no drift when the sleep goes on.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

}  // namespace platform
