// The frame loop's tick, shared by the real and the null platform.
#include <cstdint>

#include "platform/window/platform.h"

namespace platform {

void Platform::set_clock(TickClock& clock) {
    clock_ = &clock;
    schedule_.reset();
    last_tick_ = clock.now();
}

FrameSchedule& Platform::schedule(int fps) {
    // One schedule for the whole run, so that a late tick is made up by the
    // next ones instead of pushing every later tick back.
    if (!schedule_ || schedule_->fps() != fps) schedule_.emplace(fps, clock_->rate(), last_tick_);
    return *schedule_;
}

bool Platform::tick_due(int fps) {
    const std::uint64_t early = fps > 0 ? clock_->rate() / (4 * static_cast<std::uint64_t>(fps)) : 0;
    return clock_->now() + early >= schedule(fps).due();
}

std::int64_t Platform::tick(int fps) {
    FrameSchedule& ticks = schedule(fps);
    const std::uint64_t now = clock_->wait_until(ticks.due());
    last_tick_ = now;
    return ticks.tick(now);
}

}  // namespace platform
