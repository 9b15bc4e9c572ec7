// Whole frames of the real game on a headless screen at 1920 × 1080 and
// 3840 × 2160: the cost of draw in each screen state, next to one plain fill
// of the same screen (the floor of a frame), and one update of the rules.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "flow/game.h"
#include "pixels/canvas.h"
#include "support/game_probe.h"
#include "vocab/palette.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

// One game at a time; asking for another size replaces it. Benchmarks run in
// the order they are registered, so each size is built once.
Game& game(int width, int height) {
    static std::unique_ptr<Game> g;
    if (!g || view_of(*g).screen.width != width || view_of(*g).screen.height != height) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(ASSETS_DIR) != 0) std::abort();
        g.reset();
        g = std::make_unique<Game>(Size{width, height});
    }
    return *g;
}

void BM_Fill(benchmark::State& st) {
    Game& g = game(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    for (auto _ : st) {
        fill(view_of(g).screen, palette::BG);
        benchmark::ClobberMemory();
    }
}

// The whole frame drawn from scratch, as the first frame of a screen is.
void BM_Draw(benchmark::State& st, ScreenState state) {
    Game& g = game(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    view_of(g).partial_redraw = true;
    g.start_game();
    rules_of(g).state = state;
    if (state == ScreenState::Victory) g.spawn_confetti();
    for (auto _ : st) {
        // Keep a full burst of confetti on the victory screen.
        if (state == ScreenState::Victory && view_of(g).confetti_parts.size() < 150) g.spawn_confetti();
        g.redraw_everything();
        g.draw();
        benchmark::ClobberMemory();
    }
}

// What a steady victory frame shows: the confetti gone, or its first
// second and a half, a new burst each 90 frames.
enum class Confetti { None, Falling };

// A steady frame: in play the rules run and she is steered about; then the
// frame is drawn in parts and the repainted pixels are copied out, as the
// window takes them.
void BM_Steady(benchmark::State& st, ScreenState state, Confetti confetti = Confetti::None) {
    Game& g = game(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    view_of(g).partial_redraw = true;
    g.start_game();
    rules_of(g).state = state;
    if (state == ScreenState::Victory) view_of(g).confetti_parts.clear();
    if (confetti == Confetti::Falling) g.spawn_confetti();
    std::vector<std::uint32_t> window(static_cast<std::size_t>(view_of(g).screen.width) * view_of(g).screen.height);
    g.draw();
    long long pixels = 0, regions = 0;
    int frames = 0;
    for (auto _ : st) {
        if (state == ScreenState::Play) {
            if (rules_of(g).state != ScreenState::Play) g.start_game();
            ++frames;
            rules_of(g).player.set_next_dir(frames / 90 % 2 ? -1 : 1, 0);
            g.update(1.0 / 60);
        }
        if (confetti == Confetti::Falling && ++frames % 90 == 0) g.spawn_confetti();
        g.draw();
        for (const PixelRect& r : view_of(g).damage.rects()) {
            for (int y = r.y; y < r.y + r.h; ++y) {
                std::memcpy(&window[static_cast<std::size_t>(y) * view_of(g).screen.width + r.x],
                            view_of(g).screen.row(y) + r.x, static_cast<std::size_t>(r.w) * sizeof(std::uint32_t));
            }
        }
        pixels += view_of(g).damage.area();
        regions += static_cast<long long>(view_of(g).damage.rects().size());
        benchmark::ClobberMemory();
    }
    st.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
    st.counters["regions"] = benchmark::Counter(static_cast<double>(regions), benchmark::Counter::kAvgIterations);
    view_of(g).partial_redraw = false;
}

void sizes(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); }

#define PLUMTIDE_FRAMES(W, H)                                                                  \
    BENCHMARK(BM_Fill)->Args({W, H})->Apply(sizes);                                            \
    BENCHMARK_CAPTURE(BM_Draw, menu, ScreenState::Menu)->Args({W, H})->Apply(sizes);           \
    BENCHMARK_CAPTURE(BM_Draw, play, ScreenState::Play)->Args({W, H})->Apply(sizes);           \
    BENCHMARK_CAPTURE(BM_Draw, pause, ScreenState::Pause)->Args({W, H})->Apply(sizes);         \
    BENCHMARK_CAPTURE(BM_Draw, gameover, ScreenState::GameOver)->Args({W, H})->Apply(sizes);   \
    BENCHMARK_CAPTURE(BM_Draw, victory, ScreenState::Victory)->Args({W, H})->Apply(sizes);     \
    BENCHMARK_CAPTURE(BM_Steady, menu, ScreenState::Menu)->Args({W, H})->Apply(sizes);         \
    BENCHMARK_CAPTURE(BM_Steady, play, ScreenState::Play)->Args({W, H})->Apply(sizes);         \
    BENCHMARK_CAPTURE(BM_Steady, pause, ScreenState::Pause)->Args({W, H})->Apply(sizes);       \
    BENCHMARK_CAPTURE(BM_Steady, gameover, ScreenState::GameOver)->Args({W, H})->Apply(sizes); \
    BENCHMARK_CAPTURE(BM_Steady, victory, ScreenState::Victory)->Args({W, H})->Apply(sizes);   \
    BENCHMARK_CAPTURE(BM_Steady, victory_confetti, ScreenState::Victory, Confetti::Falling)->Args({W, H})->Apply(sizes)

PLUMTIDE_FRAMES(1920, 1080);
PLUMTIDE_FRAMES(3840, 2160);

void BM_Update(benchmark::State& st) {
    Game& g = game(1920, 1080);
    g.start_game();
    int frames = 0;
    for (auto _ : st) {
        if (rules_of(g).state != ScreenState::Play || ++frames % 600 == 0) g.start_game();
        rules_of(g).player.set_next_dir(frames / 90 % 2 ? -1 : 1, 0);
        g.update(1.0 / 60);
    }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
