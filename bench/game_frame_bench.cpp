// Whole frames of the real game at 1920 × 1080 on a headless screen: the
// cost of draw in each screen state and of one update of the rules.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "flow/game.h"
#include "platform/canvas.h"
#include "vocab/palette.h"

using namespace flow;
using namespace render;
using namespace ghosts;
using namespace world;
using namespace platform;

namespace {

Game& game() {
    static std::unique_ptr<Game> g = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(ASSETS_DIR) != 0) std::abort();
        return std::make_unique<Game>(Size{1920, 1080});
    }();
    return *g;
}

void BM_Fill(benchmark::State& st) {
    Game& g = game();
    for (auto _ : st) {
        fill(g.screen, palette::BG);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& st, ScreenState state) {
    Game& g = game();
    g.start_game();
    g.state = state;
    if (state == ScreenState::Victory) g.spawn_confetti();
    for (auto _ : st) {
        // Keep a full burst of confetti on the victory screen.
        if (state == ScreenState::Victory && g.confetti_parts.size() < 150) g.spawn_confetti();
        g.draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_Draw, menu, ScreenState::Menu)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, play, ScreenState::Play)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, pause, ScreenState::Pause)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, gameover, ScreenState::GameOver)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Draw, victory, ScreenState::Victory)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State& st) {
    Game& g = game();
    g.start_game();
    int frames = 0;
    for (auto _ : st) {
        if (g.state != ScreenState::Play || ++frames % 600 == 0) g.start_game();
        g.player.set_next_dir(frames / 90 % 2 ? -1 : 1, 0);
        g.update(1.0 / 60);
    }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
