#pragma once

#include <cstdint>

namespace platform {

// Sleeps until the monotonic clock has moved on by about ns nanoseconds,
// without spinning; wakes late by the scheduler's latency only, which the
// system's timer slack would otherwise add to. Returns at once for 0.
void sleep_for_ns(std::uint64_t ns);

}  // namespace platform
