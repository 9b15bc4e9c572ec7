// The drawing costs of one full-HD frame, to hold against the cost of one
// plain fill of the screen (about 0.4 ms with SDL_FillRect here).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

using namespace platform;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCols = 28;
constexpr int kRows = 21;
constexpr double kTile = 51.0;  // 1080 / 21, rounded down
constexpr double kLeft = (kWidth - kCols * kTile) / 2;
constexpr double kTop = (kHeight - kRows * kTile) / 2;

struct Screen {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight);
    Canvas canvas{pixels.data(), kWidth, kHeight, kWidth, false};
};

void BM_Fill(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        fill(s.canvas, Rgba{18, 20, 24, 255});
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMicrosecond);

void BM_TileRects(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kCols; ++x) {
                fill_rect(s.canvas, Rgba{40, 44, 60, 255}, kLeft + x * kTile, kTop + y * kTile, kTile, kTile);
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
            const double cx = kLeft + (i % kCols + 0.5) * kTile;
            const double cy = kTop + (i / kCols + 0.5) * kTile;
            fill_circle(s.canvas, Rgba{255, 220, 110, 255}, cx, cy, kTile * 0.12);
            fill_ellipse(s.canvas, Rgba{235, 128, 172, 255}, cx - 6, cy - 4, 12, 8);
        }
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_CirclesAndEllipses)->Unit(benchmark::kMicrosecond);

void BM_UniformBlendFullScreen(benchmark::State& state) {
    Screen s;
    fill(s.canvas, Rgba{18, 20, 24, 255});
    Layer dim(kWidth, kHeight);
    dim.fill(Rgba{0, 0, 0, 160});
    for (auto _ : state) {
        blend(s.canvas, dim, 0, 0);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_UniformBlendFullScreen)->Unit(benchmark::kMicrosecond);

// A materialized full-screen layer, the slow path, for comparison.
void BM_PixelBlendFullScreen(benchmark::State& state) {
    Screen s;
    fill(s.canvas, Rgba{18, 20, 24, 255});
    Layer dim(kWidth, kHeight);
    dim.fill(Rgba{0, 0, 0, 160});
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
    fill(s.canvas, Rgba{18, 20, 24, 255});
    Layer glow(54, 54);
    Canvas gc = glow.canvas();
    for (int r = 27; r > 0; r -= 3) {
        fill_circle(gc, Rgba{255, 84, 160, static_cast<std::uint8_t>(200 - r * 7)}, 27, 27, r);
    }
    for (auto _ : state) {
        add(s.canvas, glow, 900, 500);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_AdditiveGlow54)->Unit(benchmark::kMicrosecond);

}  // namespace
