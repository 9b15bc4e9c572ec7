// The cost of the sprites in one full-HD frame: the heroine in each look
// and the four ghosts, at tile size 43.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ghosts/ghost.h"
#include "render/layout.h"
#include "render/sprites.h"
#include "vocab/palette.h"
#include "world/player.h"
#include "world/world_constants.h"

using namespace render;
using namespace ghosts;
using namespace world;
using namespace pixels;

namespace {

struct Screen {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(1920u * 1080u);
    Canvas canvas{pixels.data(), 1920, 1080, 1920, false};
};

void heroine(benchmark::State& state, bool powered) {
    Screen s;
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    Player p(START_TILE.x, START_TILE.y);
    p.powered = powered;
    // Kept from frame to frame, as the game keeps its own.
    SpriteLayers layers;
    for (auto _ : state) {
        p.anim_timer += 1.0 / 60;  // the ears move and the eyes blink
        draw_player(s.canvas, p, layout, layers);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}

void BM_HeroineNormal(benchmark::State& state) { heroine(state, false); }
BENCHMARK(BM_HeroineNormal)->Unit(benchmark::kMicrosecond);

void BM_HeroinePowered(benchmark::State& state) { heroine(state, true); }
BENCHMARK(BM_HeroinePowered)->Unit(benchmark::kMicrosecond);

void BM_FourGhosts(benchmark::State& state) {
    Screen s;
    const Layout layout = Layout::fit(1920, 1080, COLS, ROWS);
    const std::vector<Ghost> ghosts = make_ghosts();
    for (auto _ : state) {
        for (const Ghost& g : ghosts) draw_ghost(s.canvas, g, layout);
        benchmark::DoNotOptimize(s.pixels.data());
    }
}
BENCHMARK(BM_FourGhosts)->Unit(benchmark::kMicrosecond);

}  // namespace
