#pragma once

#include <cmath>

// A position or direction in tile units.
struct Vec {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(Vec, Vec) = default;
};

// A tile: column x, row y, from 0 at the top left. May lie outside the grid.
struct Tile {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Tile, Tile) = default;
    friend constexpr Tile operator+(Tile a, Tile b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Tile operator-(Tile a, Tile b) { return {a.x - b.x, a.y - b.y}; }
};

// The tile under a position: each coordinate truncated toward zero, so a
// coordinate between -1 and 0 still belongs to column or row 0.
inline Tile tile_of(Vec p) { return {static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y))}; }

// The center of a tile, where moving things stand on it.
inline Vec center_of(Tile t) { return {t.x + 0.5, t.y + 0.5}; }

// Drawing coordinates stay within ±COORD_LIMIT, so a position plus a size, or
// a radius squared in 64 bits, cannot overflow; that far out anything is off
// every screen.
constexpr int COORD_LIMIT = 1 << 28;

// v truncated toward zero and held within ±COORD_LIMIT: the one place a far-off
// or not-a-number position becomes an int (NaN goes to -COORD_LIMIT).
inline int to_coord(double v) {
    if (!(v >= -COORD_LIMIT)) return -COORD_LIMIT;
    if (v > COORD_LIMIT) return COORD_LIMIT;
    return static_cast<int>(std::trunc(v));
}
