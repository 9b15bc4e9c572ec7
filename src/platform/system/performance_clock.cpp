// The desktop's frame clock: SDL's performance counter, waited on by sleeping.
#include <SDL.h>

#include <cstdint>

#include "platform/system/clock_wait.h"
#include "platform/system/tick_clock.h"

namespace platform {

namespace {

class PerformanceClock final : public TickClock {
public:
    std::uint64_t rate() const override { return SDL_GetPerformanceFrequency(); }
    std::uint64_t now() override { return SDL_GetPerformanceCounter(); }
    std::uint64_t wait_until(std::uint64_t due) override {
        const std::uint64_t rate = SDL_GetPerformanceFrequency();
        std::uint64_t now = SDL_GetPerformanceCounter();
        // Asleep to the moment itself, never spinning; the counter and the
        // sleep's clock may differ by a hair, so a sleep that ends short is
        // followed by another for what is left.
        while (now < due) {
            const std::uint64_t left = due - now;
            sleep_for_ns(left / rate * 1000000000U + left % rate * 1000000000U / rate + 1);
            now = SDL_GetPerformanceCounter();
        }
        return now;
    }
};

}  // namespace

TickClock& performance_clock() {
    static PerformanceClock clock;
    return clock;
}

}  // namespace platform
