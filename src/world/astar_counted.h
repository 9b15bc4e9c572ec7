#pragma once

// For tests: the search of astar() with its work made visible.

#include "world/path.h"

namespace world {

// The path astar(start, goal, grid, max_nodes) finds; visited receives how
// many entries the search took out of its queue (0 when it did not search).
Path astar_counted(Tile start, Tile goal, const Grid& grid, int max_nodes, int& visited);

}  // namespace world
