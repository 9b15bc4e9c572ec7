#pragma once

#include "ghosts/ghost.h"
#include "pixels/canvas.h"
#include "render/layout.h"
#include "world/player.h"

namespace render {

// The heroine's shadow and glow layers. They depend only on the head radius,
// so they are drawn once per radius and then reused: a frame composites them
// without allocating or redrawing. They hold no game state.
struct SpriteLayers {
    int radius = -1;
    pixels::Layer shadow;
    pixels::Layer glow;
};

// The heroine around her position, in her normal or powered look; layers
// is the reusable scratch for her shadow and glow. Draws nothing where
// player_bounds misses the canvas's clip.
void draw_player(pixels::Canvas& canvas, const world::Player& player, const Layout& layout, SpriteLayers& layers);

// The powered glow alone: a gold disc of radius 1.5 × r around the pixel
// (px, py), added onto what lies beneath. draw_player draws it for the
// powered look.
void draw_glow(pixels::Canvas& canvas, int px, int py, int r, SpriteLayers& layers);

// A ghost on its tile: head, body, eyes; the same look in every mode.
// Draws nothing where ghost_bounds misses the canvas's clip.
void draw_ghost(pixels::Canvas& canvas, const ghosts::Ghost& ghost, const Layout& layout);

// Her footprint: every pixel draw_player may touch for the heroine as she
// is now, with a margin: head, ears at any wiggle, eyes, shadow and glow.
// The drawing places her from the same shape, and the damage list marks it.
pixels::PixelRect player_bounds(const world::Player& player, const Layout& layout);
// A ghost's footprint: every pixel draw_ghost may touch for the ghost on
// its tile, with a margin; the drawing and the damage list share it.
pixels::PixelRect ghost_bounds(const ghosts::Ghost& ghost, const Layout& layout);

}  // namespace render
