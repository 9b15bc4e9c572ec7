// The per-frame drawing work at 1920 × 1080, against the cost of one plain
// fill of the screen, which is the floor of any frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/confetti.h"
#include "render/layout.h"
#include "render/maze_view.h"
#include "render/screens.h"
#include "vocab/palette.h"
#include "world/grid.h"
#include "world/tile_set.h"
#include "world/world_constants.h"

using namespace render;
using namespace world;
using namespace pixels;
using namespace platform;

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

struct Screen {
    // The cast makes the product a size_t before it sizes the vector: 1920 * 1080 is 2,073,600
    // pixels of four bytes, zeroed before any timing starts.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(WIDTH) * HEIGHT);
    Canvas canvas{pixels.data(), WIDTH, HEIGHT, WIDTH, false};
};

// Call it after the timed loop, when the iteration count is final. One item is one pass, so the
// reported items per second read as frames per second.
void finish(benchmark::State& state, const Screen& screen) {
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
    state.SetItemsProcessed(state.iterations());
}

void BM_FillScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        fill(screen.canvas, palette::FLOOR);
        // Makes the compiler assume all memory may be read here, so each pass has to finish its
        // writes instead of merging them with the next.
        benchmark::ClobberMemory();
    }
    finish(state, screen);
}

void BM_DrawMazeFullBoard(benchmark::State& state) {
    Screen screen;
    const Layout layout = Layout::fit(WIDTH, HEIGHT, COLS, ROWS);
    const Grid grid = make_maze(COLS, ROWS);
    TileSet pellets, power;
    // The sets are filled once and no pass eats from them, so each pass draws the full board.
    fill_pellets(grid, pellets, power);
    Random rng(1);
    for (auto _ : state) {
        draw_maze(screen.canvas, grid, pellets, power, layout, rng);
        benchmark::ClobberMemory();
    }
    finish(state, screen);
}

// The pause and game-over overlays.
void BM_Dim(benchmark::State& state) {
    Screen screen;
    fill(screen.canvas, palette::FLOOR);
    // The overlay's alpha comes from the registration below, 150 or 170.
    const int alpha = static_cast<int>(state.range(0));
    for (auto _ : state) {
        dim(screen.canvas, alpha);
        benchmark::ClobberMemory();
    }
    finish(state, screen);
}

void BM_DrawConfetti(benchmark::State& state) {
    Screen screen;
    const Layout layout = Layout::fit(WIDTH, HEIGHT, COLS, ROWS);
    Random rng(1);
    std::vector<ConfettiParticle> parts;
    // One burst made before timing and never stepped, so the passes all draw the same pieces in
    // the same places.
    spawn_confetti(parts, layout, rng);
    for (auto _ : state) {
        draw_confetti(screen.canvas, parts);
        benchmark::ClobberMemory();
    }
    finish(state, screen);
}

// The victory frame's confetti work: one step and a draw of a fresh burst.
void BM_StepAndDrawConfetti(benchmark::State& state) {
    Screen screen;
    const Layout layout = Layout::fit(WIDTH, HEIGHT, COLS, ROWS);
    Random rng(1);
    std::vector<ConfettiParticle> parts;
    for (auto _ : state) {
        // Making the burst is kept off the clock; only the step and the draw below are timed.
        state.PauseTiming();
        spawn_confetti(parts, layout, rng);
        state.ResumeTiming();
        // One frame at 60 a second, about 0.0167 seconds.
        update_confetti(parts, 1.0 / 60.0);
        draw_confetti(screen.canvas, parts);
        benchmark::ClobberMemory();
    }
    finish(state, screen);
}

}  // namespace

// Nine repetitions are run, but only their summary, such as mean, median and deviation, is
// printed, which keeps one noisy run from standing as the result.
BENCHMARK(BM_FillScreen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawMazeFullBoard)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
// Each Arg registers a run of its own, so this line gives two sets of nine repetitions.
BENCHMARK(BM_Dim)->Arg(150)->Arg(170)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawConfetti)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepAndDrawConfetti)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
