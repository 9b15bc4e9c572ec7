#pragma once

#include <string>

#include "world/grid.h"

// Row y of the grid as text, left to right; empty for a y outside the grid.
inline std::string row_text(const world::Grid& grid, int y) {
    if (y < 0 || y >= grid.height()) return {};
    std::string text;
    for (int x = 0; x < grid.width(); ++x) text += grid.cell({x, y});
    return text;
}
