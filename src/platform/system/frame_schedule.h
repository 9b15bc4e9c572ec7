#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// When the frame loop's ticks are due, on a clock that counts `rate` units a
// second. Plain arithmetic on the times it is handed, so a test can drive it
// with made-up ones.
//
// Tick k of a run is due at start + k / fps seconds, computed from the start
// each time so that rounding never accumulates. A tick never comes sooner
// than one second after the tick fps ticks before it, so no second holds
// more than fps ticks even when one was late. A tick later than a whole
// period starts a new run from itself instead of hurrying to catch up.
class FrameSchedule {
public:
    // A schedule whose previous tick happened at now.
    FrameSchedule(int fps, std::uint64_t rate, std::uint64_t now) : fps_(fps), rate_(rate) { restart(now); }

    int fps() const { return fps_; }

    // The earliest time the next tick may happen; at or before the previous
    // tick when there is no limit.
    std::uint64_t due() const {
        if (fps_ <= 0) return last_;
        const std::uint64_t on_grid = start_ + scaled(index_ + 1);
        const std::uint64_t window = recent_[next_slot_] + rate_;
        return recent_count_ < ring_size() ? on_grid : std::max(on_grid, window);
    }

    // Records a tick at now (at or after due) and returns the whole
    // milliseconds since the previous one: the clock read in milliseconds,
    // truncated, minus the previous tick's reading, so 16 and 17 alternate
    // at 60 a second and their sum keeps step with the clock.
    std::int64_t tick(std::uint64_t now) {
        const std::int64_t elapsed = static_cast<std::int64_t>(millis(now)) - static_cast<std::int64_t>(millis(last_));
        if (fps_ > 0) {
            if (now >= start_ + scaled(index_ + 2)) {
                // A stall: the next tick is due one period from now.
                start_ = now;
                index_ = 0;
            } else {
                ++index_;
            }
            recent_[next_slot_] = now;
            next_slot_ = (next_slot_ + 1) % ring_size();
            if (recent_count_ < ring_size()) ++recent_count_;
        }
        last_ = now;
        return elapsed;
    }

private:
    static constexpr std::size_t MAX_FPS = 1000;

    void restart(std::uint64_t now) {
        start_ = now;
        index_ = 0;
        last_ = now;
        recent_count_ = 0;
        next_slot_ = 0;
    }
    std::size_t ring_size() const {
        return fps_ <= 0 ? 1 : std::min<std::size_t>(static_cast<std::size_t>(fps_), MAX_FPS);
    }
    // k periods in clock units, rounded down.
    std::uint64_t scaled(std::uint64_t k) const {
        const auto f = static_cast<std::uint64_t>(fps_);
        return k / f * rate_ + (k % f) * rate_ / f;
    }
    std::uint64_t millis(std::uint64_t t) const { return t / rate_ * 1000 + (t % rate_) * 1000 / rate_; }

    int fps_;
    std::uint64_t rate_;
    std::uint64_t start_ = 0;
    std::uint64_t index_ = 0;  // ticks of this run so far
    std::uint64_t last_ = 0;
    // The last fps ticks, oldest at next_slot_ once the ring is full.
    std::array<std::uint64_t, MAX_FPS> recent_{};
    std::size_t recent_count_ = 0;
    std::size_t next_slot_ = 0;
};

}  // namespace platform
