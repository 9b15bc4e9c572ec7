#include <benchmark/benchmark.h>

#include "world/grid.h"
#include "world/path.h"
#include "world/world_constants.h"

using namespace world;

namespace {

void search(benchmark::State& state, Tile start, Tile goal) {
    const Grid grid = make_maze(COLS, ROWS);
    for (auto _ : state) {
        Path path = astar(start, goal, grid);
        benchmark::DoNotOptimize(path);
    }
}

// The costliest kind of search: a goal in a pocket, so the whole region
// from the ghost center is taken out of the queue before it gives up.
void BM_AstarUnreachableGoal(benchmark::State& state) { search(state, GHOST_CENTER, {6, 6}); }
BENCHMARK(BM_AstarUnreachableGoal);

// What a scattering ghost asks for every frame.
void BM_AstarToCorner(benchmark::State& state) { search(state, GHOST_CENTER, {26, 1}); }
BENCHMARK(BM_AstarToCorner);

// A wall goal far from the start, the largest count found on this maze.
void BM_AstarWallGoal(benchmark::State& state) { search(state, {27, 19}, {0, 0}); }
BENCHMARK(BM_AstarWallGoal);

}  // namespace
