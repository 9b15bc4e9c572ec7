#pragma once

#include <span>
#include <vector>

#include "pixels/canvas.h"
#include "platform/pictures/image.h"
#include "render/layout.h"
#include "world/grid.h"
#include "world/random.h"
#include "world/tile_set.h"

namespace render {

// Fills the screen with the background and draws every tile and every
// cheesecake still in the two sets.
void draw_maze(pixels::Canvas& canvas, const world::Grid& grid, const world::TileSet& pellets,
               const world::TileSet& power_pellets, const Layout& layout, world::Random& rng);

// One cheesecake centered on (cx, cy); its sprinkles come from rng.
void draw_cheesecake(pixels::Canvas& canvas, int cx, int cy, double size, bool mega, world::Random& rng);

// One sprinkle: a 2 × 4 rectangle with its top-left corner at (x, y).
struct Sprinkle {
    int x = 0, y = 0;
    Rgb color;
};

// The same cheesecake with sprinkles already drawn from the random source.
void draw_cheesecake(pixels::Canvas& canvas, int cx, int cy, double size, bool mega,
                     std::span<const Sprinkle> sprinkles);

// The sprinkles of one frame for every cheesecake of the board, drawn from
// the random source in the order draw_maze draws them, so a frame can be
// painted in pieces, each piece as often as needed, with the pixels and the
// random draws of one draw_maze.
class MazeSprinkles {
public:
    // Room for no tile: every roll gives none.
    MazeSprinkles() = default;
    // Room for every tile of the grid.
    explicit MazeSprinkles(const world::Grid& grid);
    // Draws this frame's sprinkles from rng, tile by tile as draw_maze does.
    void roll(const world::TileSet& pellets, const world::TileSet& power_pellets, const Layout& layout,
              world::Random& rng);
    // The sprinkles of the small or mega cheesecake on a tile of the maze
    // (empty where it has none).
    std::span<const Sprinkle> of(Tile tile, bool mega) const;
    // The cheesecakes that got sprinkles in the last roll, in rolling order.
    struct Sprinkled {
        Tile tile;
        bool mega = false;
    };
    std::span<const Sprinkled> sprinkled() const { return {order_.data(), order_count_}; }
    // Whether the cheesecakes of that kind carry sprinkles at this tile size.
    static bool sprinkled(const Layout& layout, bool mega);
    // Where the sprinkles of the cheesecake on a tile can land: the one
    // footprint the roll places them in and the damage list marks.
    static pixels::PixelRect area(Tile tile, const Layout& layout, bool mega);

private:
    std::size_t index(Tile t) const;

    int cols_ = 0, rows_ = 0;
    std::vector<Sprinkle> small_, mega_;
    std::vector<int> small_count_, mega_count_;
    std::vector<Sprinkled> order_;
    std::size_t order_count_ = 0;
};

// Pictures of the squares that recur on the board: a wall, and a floor
// square under a small and under a mega cheesecake's body (all of it but the
// sprinkles and the cherry), drawn once for a tile size. Copying them gives
// the pixels the shapes give; a frame then draws only sprinkles and cherries.
class TilePictures {
public:
    // Draws the pictures for the layout's tile size, darkened by shade as a
    // canvas's shade darkens shapes, unless they are ready.
    void prepare(const Layout& layout, std::uint8_t shade = 0);
    // Whether the pictures are drawn for the layout's tile size.
    bool ready_for(const Layout& layout, std::uint8_t shade) const {
        return layout.tile_size == tile_size_ && shade == shade_;
    }
    // The pixels, tile_size to a row, of the picture for a square, or null
    // for a floor square without one cheesecake (a plain fill). A cheesecake
    // on a wall is not in the wall's picture.
    const std::uint32_t* square(bool wall, bool small, bool mega) const;

private:
    int tile_size_ = -1;
    std::uint8_t shade_ = 0;
    platform::Image wall_, small_, mega_;
};

// What draw_maze draws, with its random draws, the recurring squares copied
// from pictures made for the layout.
void draw_maze(pixels::Canvas& canvas, const world::Grid& grid, const world::TileSet& pellets,
               const world::TileSet& power_pellets, const Layout& layout, world::Random& rng,
               const TilePictures& pictures);

// What draw_maze draws, inside canvas's clip rectangle only, with this
// frame's sprinkles and without drawing from the random source; pictures
// may be null, when every tile is drawn from its shapes.
void draw_maze_part(pixels::Canvas& canvas, const world::Grid& grid, const world::TileSet& pellets,
                    const world::TileSet& power_pellets, const Layout& layout, const MazeSprinkles& sprinkles,
                    const TilePictures* pictures = nullptr);

}  // namespace render
