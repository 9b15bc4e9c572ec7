// The drawing costs of one full-HD frame, to hold against the cost of one
// plain fill of the screen (about 0.4 ms with SDL_FillRect here).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pixels/canvas.h"
#include "vocab/palette.h"
#include "world/world_constants.h"

using namespace pixels;
using world::COLS;
using world::ROWS;

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr double TILE = 51.0;  // 1080 / 21, rounded down
// What the board leaves over is split evenly between the two sides. For the 21 rows TILE is worked
// out from, TOP is (1080 - 21 * 51) / 2 = 4.5, so rows start on half pixels.
constexpr double LEFT = (WIDTH - COLS * TILE) / 2;
constexpr double TOP = (HEIGHT - ROWS * TILE) / 2;

struct Screen {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(WIDTH) * HEIGHT);
    // Members are initialized in the order they are declared, so the buffer has to stay above the
    // canvas that takes its address.
    Canvas canvas{pixels.data(), WIDTH, HEIGHT, WIDTH, false};
};

void BM_Fill(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        fill(s.canvas, palette::BG);
        // Handing out the buffer's address makes the compiler count the pixels as used; otherwise
        // it could drop fills whose result nothing reads.
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMicrosecond);

void BM_TileRects(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        for (int y = 0; y < ROWS; ++y) {
            for (int x = 0; x < COLS; ++x) {
                fill_rect(s.canvas, palette::WALL, LEFT + x * TILE, TOP + y * TILE, TILE, TILE);
            }
        }
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_TileRects)->Unit(benchmark::kMicrosecond);

// One small disc and one sprinkle ellipse per cheesecake.
void BM_CirclesAndEllipses(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        for (int i = 0; i < 334; ++i) {
            // The remainder picks the column and the integer quotient the row, and 0.5 moves to
            // the tile's center: i = 0 gives LEFT + 25.5.
            const double cx = LEFT + (i % COLS + 0.5) * TILE;
            const double cy = TOP + (i / COLS + 0.5) * TILE;
            fill_circle(s.canvas, palette::YELLOW, cx, cy, TILE * 0.12);
            fill_ellipse(s.canvas, palette::PINK, cx - 6, cy - 4, 12, 8);
        }
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_CirclesAndEllipses)->Unit(benchmark::kMicrosecond);

void BM_UniformBlendFullScreen(benchmark::State& state) {
    Screen s;
    fill(s.canvas, palette::BG);
    Layer dim(WIDTH, HEIGHT);
    dim.fill(Rgba{0, 0, 0, 160});
    for (auto _ : state) {
        // The screen is not refilled between passes, so later passes blend over a picture that is
        // already dimmed.
        blend(s.canvas, dim, 0, 0);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_UniformBlendFullScreen)->Unit(benchmark::kMicrosecond);

// A materialized full-screen layer, the slow path, for comparison.
void BM_PixelBlendFullScreen(benchmark::State& state) {
    Screen s;
    fill(s.canvas, palette::BG);
    Layer dim(WIDTH, HEIGHT);
    dim.fill(Rgba{0, 0, 0, 160});
    // Called for its effect alone: it gives the layer real pixels. Without it this would time the
    // same blend as BM_UniformBlendFullScreen.
    dim.canvas();
    for (auto _ : state) {
        blend(s.canvas, dim, 0, 0);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_PixelBlendFullScreen)->Unit(benchmark::kMicrosecond);

// A glow: a disc with soft alpha rings, added onto the screen.
void BM_AdditiveGlow54(benchmark::State& state) {
    Screen s;
    fill(s.canvas, palette::BG);
    Layer glow(54, 54);
    Canvas gc = glow.canvas();
    // Nine discs, largest first so the smaller ones are not covered. Alpha rises inward from 200 -
    // 27 * 7 = 11 to 200 - 3 * 7 = 179, which stays within a byte.
    for (int r = 27; r > 0; r -= 3) {
        fill_circle(
            gc,
            Rgba{palette::HOT_PINK.r, palette::HOT_PINK.g, palette::HOT_PINK.b, static_cast<std::uint8_t>(200 - r * 7)},
            27, 27, r);
    }
    for (auto _ : state) {
        add(s.canvas, glow, 900, 500);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_AdditiveGlow54)->Unit(benchmark::kMicrosecond);

}  // namespace
