/*
 * Turns the maze's characters into the two pellet sets: both are first emptied at the grid's size,
 * then one pass inserts the tiles, so a repeated call leaves no old ones.
 */
#include "world/tile_set.h"

#include "world/grid.h"

namespace world {

void fill_pellets(const Grid& grid, TileSet& small, TileSet& mega) {
    // Sets already of the grid's size keep their storage.
    for (TileSet* set : {&small, &mega}) {
        if (set->width() == grid.width() && set->height() == grid.height()) {
            set->clear();
        } else {
            set->reset(grid.width(), grid.height());
        }
    }
    for (int y = 0; y < grid.height(); ++y) {
        for (int x = 0; x < grid.width(); ++x) {
            const char c = grid.cell({x, y});
            // Any other character leaves its tile out of both sets.
            if (c == '.')
                small.insert({x, y});
            else if (c == 'O')
                mega.insert({x, y});
        }
    }
}

}  // namespace world
