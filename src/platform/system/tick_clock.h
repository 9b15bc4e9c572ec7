#pragma once

#include <cstdint>

namespace platform {

// The clock the frame loop waits on: counter readings at some rate a second.
// The game's is the performance counter; a test hands in one of its own, so
// that the loop's schedule can be checked without real time passing.
class TickClock {
public:
    virtual ~TickClock() = default;
    // Counter units in a second.
    virtual std::uint64_t rate() const = 0;
    // The counter now.
    virtual std::uint64_t now() = 0;
    // Returns at or after due, with the counter's reading then.
    virtual std::uint64_t wait_until(std::uint64_t due) = 0;
};

// SDL's performance counter; the wait sleeps through most of the time left.
TickClock& performance_clock();

}  // namespace platform
