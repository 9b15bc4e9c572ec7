// The browser's frame clock: SDL's performance counter, which never waits.
// The browser calls the loop once each animation frame and nothing may
// block it; the loop runs a pass only once a tick is near (see
// Platform::tick_due), and a tick asked for a little early counts as on
// time, so the schedule keeps its own steps.
#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "platform/system/tick_clock.h"

namespace platform {

namespace {

class BrowserClock final : public TickClock {
public:
    std::uint64_t rate() const override { return SDL_GetPerformanceFrequency(); }
    std::uint64_t now() override { return SDL_GetPerformanceCounter(); }
    std::uint64_t wait_until(std::uint64_t due) override { return std::max(now(), due); }
};

}  // namespace

TickClock& performance_clock() {
    static BrowserClock clock;
    return clock;
}

}  // namespace platform
