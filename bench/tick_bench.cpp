// The frame loop's wait: Platform::tick at 60 a second on a headless
// platform, 300 ticks (five seconds) a repetition. Counters: the mean and
// the 99th percentile of the interval between ticks, in milliseconds, and
// the CPU the waiting thread used, as a share of one core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "platform/window/platform.h"

using namespace pixels;
using namespace platform;

namespace {

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_Tick(benchmark::State& st) {
    Platform p(Size{640, 480});
    constexpr int TICKS = 300;
    std::vector<double> gaps;
    gaps.reserve(TICKS);
    double mean = 0, p99 = 0, cpu = 0;
    for (auto _ : st) {
        gaps.clear();
        p.tick(60);
        const double cpu0 = thread_cpu_seconds();
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < TICKS; ++i) {
            p.tick(60);
            const auto now = std::chrono::steady_clock::now();
            gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        const double wall = [&] {
            double sum = 0;
            for (const double g : gaps) sum += g;
            return sum;
        }();
        cpu = (thread_cpu_seconds() - cpu0) * 1000 / wall;
        mean = wall / TICKS;
        std::sort(gaps.begin(), gaps.end());
        p99 = gaps[static_cast<std::size_t>(TICKS * 99 / 100)];
    }
    st.counters["mean_ms"] = mean;
    st.counters["p99_ms"] = p99;
    st.counters["cpu_share"] = cpu;
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
