// The frame loop's tick, shared by the real and the null platform.
#include <cstdint>

#include "platform/window/platform.h"

namespace platform {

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
