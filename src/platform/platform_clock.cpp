// The frame loop's clock, shared by the real and the null platform.
#include <SDL.h>

#include <cstdint>

#include "platform/clock_wait.h"
#include "platform/platform.h"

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

void Platform::set_clock(TickClock& clock) {
    clock_ = &clock;
    schedule_.reset();
    last_tick_ = clock.now();
}

std::int64_t Platform::tick(int fps) {
    // One schedule for the whole run, so that a late tick is made up by the
    // next ones instead of pushing every later tick back.
    if (!schedule_ || schedule_->fps() != fps) schedule_.emplace(fps, clock_->rate(), last_tick_);
    const std::uint64_t now = clock_->wait_until(schedule_->due());
    last_tick_ = now;
    return schedule_->tick(now);
}

}  // namespace platform
